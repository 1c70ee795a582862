// The receive session apart from the search: the switch a receiver command announces, the data
// LED, connecting to a port that cannot be had, the fix LED, a receiver pulled off the port, and a
// window that closes.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "SessionRig.h"
#include "common/QueuedCallSign.h"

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
  // The 27-byte sentence takes Round(27 x 30 / 4800 x 1000) + 10 = Round(168.75) + 10 ms.
  EXPECT_EQ(rig.device->Written(), "$PSRF100,1,38400,8,1,0*3D\r\n");
  EXPECT_EQ(rig.clock.pauses, std::vector<int64_t>{179});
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
  // A protocol the settings name is no synchronised line: only a decoded message lights the LED.
  EXPECT_FALSE(rig.window.leds.Sync);
  rig.PressConnect();
  EXPECT_TRUE(rig.window.leds.Com);
  EXPECT_TRUE(rig.window.leds.Fix);
  EXPECT_EQ(rig.window.leds.FixImage, 0);
  rig.session.ShowFixLED(3, ClaimHold::kGGA);
  EXPECT_EQ(rig.window.leds.FixImage, 3);
  rig.session.ShowFixLED(1, ClaimHold::kGGA);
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
      // Missing: which port, then the dialog; cancelled, nothing is open.
      {"missing", {false, ENOENT, "/dev/ttyUSB7 is not there"}, 0, false, {"/dev/ttyUSB7 is not there"}, 1, false},
      // Missing, and the user picks another port: connected on it.
      {"missing, chosen", {false, ENOENT, "/dev/ttyUSB7 is not there"}, 0, true, {"/dev/ttyUSB7 is not there"}, 1,
       true},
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

TEST(ReceiverSession, APulledReceiverEndsTheSessionAsLettingGoOfConnect) {
  SessionRig rig("nmea", 4800);
  rig.comm.SetComName("/dev/ttyUSB0");
  rig.Configure(4800, gpNMEA);
  rig.PressConnect();
  rig.RunTo(1500);
  ASSERT_EQ(rig.session.SyncTicks(), 3);
  rig.session.ShowFixLED(3, ClaimHold::kGGA);
  ASSERT_TRUE(rig.window.leds.Com && rig.window.leds.Data && rig.window.leds.Fix);

  rig.device->HangUp();
  ASSERT_TRUE(rig.DeliverUntil([&] { return !rig.window.errors.empty(); }));
  // The words of Pelmarine's: the port, and why it is gone, with the system's reason.
  EXPECT_EQ(rig.window.errors, std::vector<std::string>{"Lost the /dev/ttyUSB0 port!\nThe device hung up: it was "
                                                         "unplugged, or its other end was closed (Input/output error)."});
  EXPECT_FALSE(rig.comm.Connected());
  EXPECT_FALSE(rig.window.connectDown);
  EXPECT_FALSE(rig.clock.Protocol().Enabled());
  EXPECT_FALSE(rig.clock.DataLed().Enabled());
  EXPECT_FALSE(rig.window.leds.Com);
  EXPECT_FALSE(rig.window.leds.Data);
  EXPECT_FALSE(rig.window.leds.Fix);
  EXPECT_EQ(rig.window.leds.FixImage, 0);
  // The settings keep the port, for when the receiver is back.
  EXPECT_EQ(rig.comm.ComName(), "/dev/ttyUSB0");
  EXPECT_EQ(rig.sr.Protocol(), gpNMEA);

  // Nothing more follows: one box, and no search gives up later with a dialog.
  rig.RunFor(12000);
  EXPECT_EQ(rig.window.errors.size(), 1u);
  EXPECT_TRUE(rig.window.choseAt.empty());
}

TEST(ReceiverSession, OnceTheWindowBeginsToCloseNothingOpensAndNoBlockIsHandedOn) {
  SessionRig rig("nmea", 4800, /*silent=*/true);
  rig.Configure(4800, gpNMEA);
  int lines = 0;
  rig.nmea.OnDevelopment = [&](TNMEA0183*, const std::string&) { ++lines; };
  rig.PressConnect();
  ASSERT_TRUE(rig.comm.Connected());

  // A block is handed over and waits for the main thread while the window begins to close.
  testutil::QueuedCallSign queued(rig.dispatcher);
  rig.device->PushInput("$GPGLL,2503.1234,N,12118.0000,E,233010.00,A*3A\r\n");
  ASSERT_TRUE(queued.WaitForPending(std::chrono::seconds(5)));
  ASSERT_EQ(rig.dispatcher.Pending(), 1u);
  rig.session.BeginClosing();
  // Pressing Connect now opens nothing and offers no dialog, even for a port that is not there.
  rig.probe = [](const std::string&) { return PortAvailability{false, ENOENT, "/dev/ttyS0 is not there"}; };
  rig.session.ConnectBtnDownChange(true);
  EXPECT_TRUE(rig.window.choseAt.empty());

  rig.session.Close();
  EXPECT_FALSE(rig.comm.Connected());
  EXPECT_EQ(rig.dispatcher.Pending(), 0u);  // the close ran the waiting hand-over
  EXPECT_EQ(lines, 0);
  rig.window.connectDown = true;
  rig.session.ConnectBtnDownChange(true);
  EXPECT_EQ(rig.device->Opens(), 1);
  EXPECT_FALSE(rig.comm.Connected());
  EXPECT_FALSE(rig.window.connectDown);
  EXPECT_TRUE(rig.window.choseAt.empty());
  EXPECT_TRUE(rig.window.errors.empty());
}

}  // namespace
