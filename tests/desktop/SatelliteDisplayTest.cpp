/*
 * Checks the satellite display's arithmetic. It averages a channel's ten C/No readings, picks its
 * status and text colour, and places the value text on the bar. It also checks the sky icon's hint
 * text and how NMEA GSV and GSA groups become the tracker and navigation records.
 */
#include "desktop/SatelliteDisplay.h"

#include <gtest/gtest.h>

TEST(SatelliteDisplay, AverageStateAndValuePosition) {
  const struct {
    std::array<uint8_t, 10> readings;
    bool used;
    double average;
    SatelliteStatus status;
  } cases[] = {
      {{0, 0, 40, 42, 0, 44, 0, 0, 0, 0}, false, 42.0, ssTracked},  // zero readings are left out
      {{}, false, 0.0, ssWeak},
      {{15, 15, 15, 15, 15, 15, 15, 15, 15, 15}, false, 15.0, ssTracked},
      {{15, 15, 15, 15, 15, 15, 15, 15, 15, 14}, false, 14.9, ssWeak},  // shows 15 but is weak
      {{}, true, 0.0, ssUsed},                                          // used beats any signal
      {{255, 255, 255, 255, 255, 255, 255, 255, 255, 255}, false, 255.0, ssTracked},
  };
  for (const auto& c : cases) {
    // Only nonzero readings count: (40 + 42 + 44) / 3 = 42. The status boundary lies between 14.9,
    // which is weak, and 15.0, which is tracked.
    const double average = AverageCNo(c.readings);
    EXPECT_DOUBLE_EQ(average, c.average);
    EXPECT_EQ(ChannelStatus(c.used, average), c.status) << average;
  }
  EXPECT_EQ(StatusTextColor(ssWeak), RGBToTColor(255, 0, 0));
  EXPECT_EQ(StatusTextColor(ssTracked), RGBToTColor(128, 0, 255));
  EXPECT_EQ(StatusTextColor(ssUsed), RGBToTColor(0, 255, 0));

  // The top is 175 + (60 - value) * 74 div 60. So 15 gives 175 + 3330 div 60 = 230.
  EXPECT_EQ(ValueTextTop(60), 175);
  EXPECT_EQ(ValueTextTop(42), 197);  // 18 * 74 div 60
  EXPECT_EQ(ValueTextTop(15), 230);
  EXPECT_EQ(ValueTextTop(0), 249);
}

TEST(SatelliteDisplay, SkyIconHint) {
  // The hint shows the azimuth times 1.5, truncated (239 gives 358), and half the elevation (61
  // gives 30).
  EXPECT_EQ(SkyIconHint(17, 100, 61, 38.4), "SV: 17, Azimuth: 150, Elevation: 30, CNo: 38.4");
  EXPECT_EQ(SkyIconHint(17, 239, 90, 40.0), "SV: 17, Azimuth: 358, Elevation: 45, CNo: 40.0");
}

TEST(SatelliteDisplay, GSVGroupBecomesATrackerRecord) {
  TGSVMsg gsv;
  gsv.Channel[0] = {17, 45, 359, 40};
  gsv.Channel[1] = {3, 90, 0, 0};
  gsv.Channel[2] = {5, 10, -5, 30};  // a negative azimuth truncates toward zero and keeps 8 bits
  // This is the reverse of the hint's scaling. The azimuth is divided by 1.5, so 359 gives 239,
  // the elevation is doubled, and the single C/No value averages back to itself.
  const TTrackerDataMsg tracker = TrackerFromGSV(gsv);
  EXPECT_EQ(tracker.Channel[0].SVID, 17);
  EXPECT_EQ(tracker.Channel[0].Azimuth, 239);
  EXPECT_EQ(tracker.Channel[0].Elevation, 90);
  EXPECT_DOUBLE_EQ(AverageCNo(tracker.Channel[0].CNo), 40.0);
  EXPECT_EQ(tracker.Channel[1].Elevation, 180);
  EXPECT_DOUBLE_EQ(AverageCNo(tracker.Channel[1].CNo), 0.0);
  EXPECT_EQ(tracker.Channel[2].Azimuth, static_cast<uint8_t>(-3));
  // Channels that the GSV group did not fill keep SVID 0.
  for (size_t i = 3; i < 12; ++i) EXPECT_EQ(tracker.Channel[i].SVID, 0) << i;
}

TEST(SatelliteDisplay, GSAListsItsSatellitesInSlotOrder) {
  TGSAMsg gsa;
  gsa.PRN = {3, 0, 17, 0, 0, 0, 0, 0, 0, 0, 0, 32};
  // Nonzero slots are packed in order into PRN, and their count becomes SVCount. The position
  // stays 0.
  const TNavigationMsg navigation = NavigationFromGSA(gsa);
  EXPECT_EQ(navigation.SVCount, 3);
  EXPECT_EQ(navigation.PRN[0], 3);
  EXPECT_EQ(navigation.PRN[1], 17);
  EXPECT_EQ(navigation.PRN[2], 32);
  EXPECT_EQ(navigation.PRN[3], 0);
  EXPECT_EQ(navigation.X, 0);
}
