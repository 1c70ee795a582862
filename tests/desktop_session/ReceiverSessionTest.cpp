// The receive session apart from the search: the switch a receiver command announces, the data
// LED, connecting to a port that cannot be had, and the fix LED.
#include <gtest/gtest.h>

#include <cerrno>

#include "SessionRig.h"
#include "desktop/session/ProtocolSearch.h"

namespace {

using testutil::SessionRig;

TEST(ReceiverSession, BlocksAreDroppedWhileASwitchIsPendingAndTheSwitchFollowsThePause) {
  SessionRig rig("sirf", 4800);
  rig.Configure(4800, gpSiRF);
  int frames = 0;
  rig.sirf.OnSiRF_Event = [&](TSiRFProtocol*, uint8_t) { ++frames; };
  int nmeaOk = 0;
  rig.nmea.OnProtocolOk = [&](TNMEA0183*) {
    ++nmeaOk;
    rig.session.ProtocolOk();
  };
  rig.PressConnect();
  rig.RunTo(1500);
  ASSERT_EQ(rig.session.SyncTicks(), 3);
  ASSERT_GT(frames, 0);

  // A switch announced and not yet sent: the receiver's bursts arrive and are dropped.
  rig.sr.FPendingSwitch = kSwitchToNMEA;
  const int before = frames;
  const size_t delivered = rig.Delivered();
  rig.RunTo(4500);
  EXPECT_GT(rig.Delivered(), delivered);
  EXPECT_EQ(frames, before);

  // The command goes out at 4800; once it has left the port, the port and protocol follow it.
  TSwitchNMEAMsg command = rig.sr.FSwitchNMEA;
  command.MID = 129;
  command.Mode = 2;
  command.BaudRate = 9600;
  for (size_t k = 0; k < 6; ++k) command.Rates[k].Rate = 1;  // GGA to VTG once a second
  rig.sr.FSwitchNMEA = command;
  rig.sirf.SetNMEAMode(command);
  ASSERT_TRUE(rig.DeliverUntil([&] { return rig.sr.FPendingSwitch == kSwitchNone; }));
  // The 32-byte frame takes Round(32 x 30 / 4800 x 1000) + 10 ms.
  EXPECT_EQ(rig.clock.pauses, std::vector<int64_t>{210});
  EXPECT_EQ(rig.sr.Protocol(), gpNMEA);
  EXPECT_EQ(rig.comm.BaudRate(), 9600u);
  EXPECT_EQ(rig.window.baudLabel, "9600");
  EXPECT_EQ(rig.window.protocols.back(), gpNMEA);

  // The receiver obeyed: its next burst is NMEA at 9600, read as such.
  rig.RunFor(1000);
  EXPECT_GT(nmeaOk, 0);
  EXPECT_TRUE(rig.window.errors.empty());
}

TEST(ReceiverSession, AMainPortSwitchMovesOnlyTheRate) {
  SessionRig rig("nmea", 4800);
  rig.Configure(4800, gpNMEA);
  rig.PressConnect();
  rig.RunTo(1500);
  rig.sr.FSerialPort.BaudRate = 38400;
  rig.sr.FPendingSwitch = kSwitchMainPortBaud;
  TPSRF100Data port;
  port.Protocol = 1;
  port.BaudRate = 38400;
  port.DataBits = 8;
  port.StopBits = 1;
  rig.nmea.SetSerialPort(port);
  ASSERT_TRUE(rig.DeliverUntil([&] { return rig.sr.FPendingSwitch == kSwitchNone; }));
  EXPECT_EQ(rig.clock.pauses, std::vector<int64_t>{TxEmptyPause(static_cast<int>(rig.device->Written().size()), 4800)});
  EXPECT_EQ(rig.comm.BaudRate(), 38400u);
  EXPECT_EQ(rig.sr.Protocol(), gpNMEA);
  // Every write pauses; without a pending switch nothing else changes.
  rig.nmea.SetSerialPort(port);
  ASSERT_TRUE(rig.DeliverUntil([&] { return rig.clock.pauses.size() == 2; }));
  EXPECT_EQ(rig.comm.BaudRate(), 38400u);
}

TEST(ReceiverSession, ClosingThePortClearsAPendingSwitch) {
  SessionRig rig("nmea", 4800);
  rig.Configure(4800, gpNMEA);
  rig.PressConnect();
  rig.sr.FPendingSwitch = kSwitchToNMEA;
  rig.ReleaseConnect();
  EXPECT_EQ(rig.sr.FPendingSwitch, kSwitchNone);
  rig.sr.FPendingSwitch = kSwitchMainPortBaud;
  rig.PressConnect();
  EXPECT_EQ(rig.sr.FPendingSwitch, kSwitchNone);
  rig.RunTo(1500);
  EXPECT_EQ(rig.session.SyncTicks(), 3);
}

TEST(ReceiverSession, TheDataLedStaysLitForAboutHalfTheBlocksTime) {
  SessionRig rig("nmea", 4800);
  rig.Configure(4800, gpNMEA);
  rig.PressConnect();
  rig.device->PushInput(std::string(48, 'x'));
  ASSERT_TRUE(rig.DeliverUntil([&] { return rig.Delivered() == 48; }));
  EXPECT_TRUE(rig.session.Leds().Data);
  EXPECT_TRUE(rig.window.leds.Data);
  EXPECT_EQ(rig.clock.DataLed().Interval(), 56);  // 48 x 700 div 600
  EXPECT_EQ(rig.clock.DataLed().Due(), 56);
  rig.RunTo(56);
  EXPECT_FALSE(rig.session.Leds().Data);
  EXPECT_FALSE(rig.window.leds.Data);
  EXPECT_FALSE(rig.clock.DataLed().Enabled());
}

TEST(ReceiverSession, PortAndFixLedsFollowThePortAndThePositionMessages) {
  SessionRig rig("nmea", 4800);
  rig.Configure(4800, gpNMEA);
  EXPECT_TRUE(rig.window.leds.Sync);  // the configured protocol is one the decoders read
  rig.PressConnect();
  EXPECT_TRUE(rig.window.leds.Com);
  EXPECT_TRUE(rig.window.leds.Fix);
  EXPECT_EQ(rig.window.leds.FixImage, 0);
  rig.session.ShowFixLED(3);
  EXPECT_EQ(rig.window.leds.FixImage, 3);
  rig.session.ShowFixLED(1);
  EXPECT_EQ(rig.window.leds.FixImage, 1);
  rig.ReleaseConnect();
  EXPECT_FALSE(rig.window.leds.Com);
  EXPECT_FALSE(rig.window.leds.Fix);
  EXPECT_EQ(rig.window.leds.FixImage, 0);
}

TEST(ReceiverSession, APortThatCannotBeHad) {
  struct Case {
    const char* name;
    PortAvailability probe;
    int openError;
    bool choose;
    std::vector<std::string> errors;
    size_t dialogs;
    bool connected;
  };
  const Case cases[] = {
      // Missing: the dialog, no words; cancelled, nothing is open.
      {"missing", {false, ENOENT, "/dev/ttyUSB7 is not there"}, 0, false, {}, 1, false},
      // Missing, and the user picks another port: connected on it.
      {"missing, chosen", {false, ENOENT, ""}, 0, true, {}, 1, true},
      // There but busy: why, then the dialog.
      {"busy", {false, EBUSY, "/dev/ttyUSB7 is in use by another program"}, 0, false,
       {"/dev/ttyUSB7 is in use by another program"}, 1, false},
      // The probe lets it through and the open fails.
      {"open fails", {true, 0, ""}, EACCES, false, {"Connect /dev/ttyUSB7 fail!!!\n"}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionRig rig("nmea", 4800, /*silent=*/true);
    rig.comm.SetComName("/dev/ttyUSB7");
    rig.Configure(4800, gpNMEA);
    rig.probe = [&](const std::string&) { return c.probe; };
    if (c.choose) rig.window.choose = [] { return TPortChoice{"/dev/ttyUSB0", std::nullopt, true}; };
    rig.device->SetOpenError(c.openError);
    rig.PressConnect();

    ASSERT_EQ(rig.window.errors.size(), c.errors.size());
    for (size_t k = 0; k < c.errors.size(); ++k) {
      EXPECT_EQ(rig.window.errors[k].rfind(c.errors[k], 0), 0u) << rig.window.errors[k];
    }
    EXPECT_EQ(rig.window.choseAt.size(), c.dialogs);
    EXPECT_EQ(rig.comm.Connected(), c.connected);
    EXPECT_EQ(rig.window.connectDown, c.connected);
    EXPECT_EQ(rig.clock.Protocol().Enabled(), c.connected);
    if (c.connected) {
      EXPECT_EQ(rig.comm.ComName(), "/dev/ttyUSB0");
      EXPECT_EQ(rig.sr.Protocol(), gpSiRF);
      EXPECT_EQ(rig.comm.BaudRate(), 4800u);
    }
    rig.comm.SetConnected(false);
  }
}

}  // namespace
