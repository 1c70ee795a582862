// The baud and protocol search on a fake clock: the receiver simulated in this process, its bytes
// through a fake serial device and the port's event thread, the ticks and limits in fake seconds.
#include <gtest/gtest.h>

#include <ostream>

#include "SessionRig.h"

namespace {

using testutil::SessionRig;

TEST(BaudSearch, RightSettingsSynchroniseBeforeTheFirstTickAndTheRateNeverChanges) {
  SessionRig rig("nmea", 4800);
  rig.Configure(4800, gpNMEA);
  rig.PressConnect();
  EXPECT_TRUE(rig.session.Leds().Com);
  EXPECT_TRUE(rig.clock.Protocol().Enabled());

  // The first burst comes 300 ms in; its first sentence synchronises. A tick would have counted
  // from 0, and synchronisation sets 3 only while it is still 0.
  rig.RunTo(1999);
  EXPECT_EQ(rig.session.SyncTicks(), 3);
  EXPECT_FALSE(rig.clock.Protocol().Enabled());
  EXPECT_TRUE(rig.session.Leds().Sync);

  rig.RunTo(30000);
  EXPECT_EQ(rig.session.SyncTicks(), 3);
  EXPECT_EQ(rig.AppliedRates(), std::vector<uint32_t>{4800});
  EXPECT_EQ(rig.window.baudLabel, "4800");
  EXPECT_EQ(rig.sr.Protocol(), gpNMEA);
  EXPECT_TRUE(rig.window.choseAt.empty());
  EXPECT_TRUE(rig.window.errors.empty());
}

struct SearchCase {
  const char* simProtocol;
  uint32_t simBaud;
  uint32_t fileBaud;
  TGPSProtocol fileProtocol;
  TGPSProtocol expectProtocol;
};

void PrintTo(const SearchCase& c, std::ostream* os) {
  *os << c.simProtocol << " receiver at " << c.simBaud << ", settings " << ProtocolToStr(c.fileProtocol) << " at "
      << c.fileBaud;
}

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchTest, ListensAt19200FromTheFirstTickAndSettlesOnTheReceiver) {
  const SearchCase& c = GetParam();
  SessionRig rig(c.simProtocol, c.simBaud);
  rig.Configure(c.fileBaud, c.fileProtocol);
  rig.PressConnect();

  // The configured setting hears only noise for two seconds; the first tick listens at 19200.
  rig.RunTo(1999);
  EXPECT_EQ(rig.session.SyncTicks(), 0);
  EXPECT_FALSE(rig.session.Leds().Sync);
  rig.RunTo(2000);
  EXPECT_EQ(rig.session.SyncTicks(), 1);
  EXPECT_EQ(rig.comm.BaudRate(), 19200u);
  EXPECT_EQ(rig.window.baudLabel, "19200");

  // The next burst carries the detection bytes; the one after it is read at the receiver's rate.
  rig.RunTo(3999);
  EXPECT_FALSE(rig.clock.Protocol().Enabled());
  EXPECT_TRUE(rig.session.Leds().Sync);
  EXPECT_EQ(rig.sr.Protocol(), c.expectProtocol);
  EXPECT_EQ(rig.comm.BaudRate(), c.simBaud);
  EXPECT_EQ(rig.window.baudLabel, std::to_string(c.simBaud));
  EXPECT_EQ(rig.session.SyncTicks(), 1);

  // It stays there.
  rig.RunTo(30000);
  EXPECT_EQ(rig.comm.BaudRate(), c.simBaud);
  EXPECT_EQ(rig.sr.Protocol(), c.expectProtocol);
  EXPECT_EQ(rig.AppliedRates(), (std::vector<uint32_t>{c.fileBaud, 19200, c.simBaud}));
  EXPECT_TRUE(rig.comm.Connected());
  EXPECT_TRUE(rig.window.choseAt.empty());
  EXPECT_TRUE(rig.window.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Receivers, SearchTest,
                         ::testing::Values(SearchCase{"sirf", 4800, 9600, gpNMEA, gpSiRF},
                                           SearchCase{"nmea", 38400, 4800, gpSiRF, gpNMEA},
                                           SearchCase{"nmea", 4800, 9600, gpSiRF, gpNMEA}),
                         [](const auto& info) {
                           return std::string(info.param.simProtocol) + std::to_string(info.param.simBaud);
                         });

TEST(BaudSearch, SilentLineGivesUpAtSixSeconds) {
  SessionRig rig("nmea", 4800, /*silent=*/true);
  rig.Configure(4800, gpNMEA);
  rig.PressConnect();
  rig.RunTo(2000);
  EXPECT_EQ(rig.session.SyncTicks(), 1);
  EXPECT_EQ(rig.comm.BaudRate(), 19200u);
  EXPECT_EQ(rig.sr.Protocol(), gpAutoDetect);
  EXPECT_FALSE(rig.session.Leds().Sync);
  rig.RunTo(5999);
  EXPECT_EQ(rig.session.SyncTicks(), 2);
  EXPECT_TRUE(rig.window.choseAt.empty());

  // The tick at 6 seconds closes the port and offers the dialog; cancelled, all stops.
  rig.RunTo(6000);
  EXPECT_EQ(rig.window.choseAt, std::vector<int64_t>{6000});
  EXPECT_EQ(rig.session.SyncTicks(), 3);
  EXPECT_FALSE(rig.session.DataSeen());
  EXPECT_FALSE(rig.comm.Connected());
  EXPECT_FALSE(rig.window.connectDown);
  EXPECT_FALSE(rig.session.Leds().Com);
  EXPECT_FALSE(rig.clock.Protocol().Enabled());
  rig.RunTo(30000);
  EXPECT_EQ(rig.window.choseAt.size(), 1u);
}

TEST(BaudSearch, NoiseThatNeverSynchronisesGivesUpAtTenSeconds) {
  // A receiver at a rate the detectors do not know: at 4800 and at 19200 only noise.
  SessionRig rig("nmea", 115200);
  rig.Configure(4800, gpNMEA);
  rig.PressConnect();
  rig.RunTo(9999);
  EXPECT_TRUE(rig.window.choseAt.empty());
  EXPECT_EQ(rig.session.SyncTicks(), 4);
  EXPECT_EQ(rig.comm.BaudRate(), 19200u);
  rig.RunTo(10000);
  EXPECT_EQ(rig.window.choseAt, std::vector<int64_t>{10000});
  EXPECT_TRUE(rig.session.DataSeen());
  EXPECT_EQ(rig.session.SyncTicks(), 5);
  EXPECT_FALSE(rig.comm.Connected());
  EXPECT_FALSE(rig.window.connectDown);
  // Noise never piles up in the decoders.
  EXPECT_LE(rig.nmea.Buffer().size(), 4096u);
  EXPECT_LE(rig.sirf.BufferedBytes(), 4096u);
}

TEST(BaudSearch, AfterTheDialogsOKTheSearchWaitsForAFailureBeforeItTicksAgain) {
  SessionRig rig("nmea", 9600, /*silent=*/true);
  rig.Configure(4800, gpNMEA);
  rig.window.choose = [] { return TPortChoice{"/dev/ttyUSB1", 9600, false}; };
  rig.PressConnect();
  rig.RunTo(6000);
  ASSERT_EQ(rig.window.choseAt.size(), 1u);
  EXPECT_TRUE(rig.comm.Connected());
  EXPECT_TRUE(rig.window.connectDown);
  EXPECT_EQ(rig.comm.ComName(), "/dev/ttyUSB1");
  EXPECT_EQ(rig.window.portLabel, "ttyUSB1");
  EXPECT_EQ(rig.comm.BaudRate(), 9600u);
  EXPECT_EQ(rig.sr.Protocol(), gpNMEA);
  EXPECT_EQ(rig.session.SyncTicks(), 0);
  // The reopened port waits without a timer: still silent, nothing more happens.
  EXPECT_FALSE(rig.clock.Protocol().Enabled());
  rig.RunTo(30000);
  EXPECT_EQ(rig.window.choseAt.size(), 1u);
  EXPECT_TRUE(rig.comm.Connected());
}

TEST(BaudSearch, ReleasingConnectDuringTheSearchStopsItForGood) {
  SessionRig rig("nmea", 4800, /*silent=*/true);
  rig.Configure(4800, gpNMEA);
  rig.PressConnect();
  rig.RunTo(2500);
  rig.ReleaseConnect();
  EXPECT_FALSE(rig.comm.Connected());
  EXPECT_FALSE(rig.clock.Protocol().Enabled());
  EXPECT_FALSE(rig.session.Leds().Com);
  rig.RunTo(30000);
  EXPECT_TRUE(rig.window.choseAt.empty());
}

// The two automatic settings a file may hold: "Auto" opens at 19200 and lets the detectors pick
// the rate; "AutoProtocol" keeps the rate and picks the protocol from where a frame starts.
TEST(BaudSearch, AutomaticSettingsFindTheReceiver) {
  {
    SCOPED_TRACE("Auto");
    SessionRig rig("nmea", 9600);
    rig.Configure(9600, gpAutoDetect);
    rig.PressConnect();
    EXPECT_EQ(rig.AppliedRates(), std::vector<uint32_t>{19200});
    rig.RunTo(1999);
    EXPECT_EQ(rig.sr.Protocol(), gpNMEA);
    EXPECT_EQ(rig.comm.BaudRate(), 9600u);
    EXPECT_EQ(rig.session.SyncTicks(), 3);
  }
  {
    SCOPED_TRACE("AutoProtocol");
    SessionRig rig("sirf", 4800);
    rig.Configure(4800, gpAutoProtocol);
    rig.PressConnect();
    rig.RunTo(1999);
    EXPECT_EQ(rig.sr.Protocol(), gpSiRF);
    EXPECT_EQ(rig.comm.BaudRate(), 4800u);
    EXPECT_EQ(rig.session.SyncTicks(), 3);
    EXPECT_FALSE(rig.clock.Protocol().Enabled());
  }
}

}  // namespace
