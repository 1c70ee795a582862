// The signal bars and the sky plot, from tracker records, NMEA GSV and GSA sentences and a SiRF
// capture; and a picture of the whole window after a replay, for people to look at.
#include <QDir>
#include <QImage>
#include <QTest>

#include "DisplayFixture.h"
#include "PaintCounter.h"
#include "common/Fixtures.h"
#include "common/NmeaSentence.h"
#include "common/qt/Pictures.h"
#include "common/qt/TextFits.h"
#include "controls/UVMeter.h"
#include "desktop/Image.h"
#include "desktop/SatelliteDisplay.h"
#include "desktop/SkyProjection.h"
#include "protocols/SiRFRecords.h"

namespace {

using testutil::NmeaSentence;

using desktoptest::DisplayTest;

QColor TextColor(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

TTrackerChannel Channel(uint8_t svid, uint8_t azimuth, uint8_t elevation, std::array<uint8_t, 10> cno) {
  TTrackerChannel c;
  c.SVID = svid;
  c.Azimuth = azimuth;
  c.Elevation = elevation;
  c.CNo = cno;
  return c;
}

class SignalsTest : public DisplayTest {
 protected:
  // A fresh window that has received `capture` of the SiRF receiver of 2005, which counts its weeks
  // from 1999.
  void StartOnA2005Capture(const std::vector<uint8_t>& capture) {
    TMainFormOptions options = Options();
    options.GPSWeekPivot = kGPSWeek1024;
    Start(std::move(options));
    FeedSiRF(capture, 128);
  }
  void ExpectChannel(int i, const char* id, const char* value, int top, SatelliteStatus state) {
    SCOPED_TRACE(testing::Message() << "channel " << i);
    EXPECT_EQ(Text(form->PRNLabel(i)), id);
    EXPECT_EQ(Text(form->CNoText(i)), value);
    EXPECT_EQ(form->CNoText(i)->y(), top);
    EXPECT_EQ(form->BarState(i), state);
    EXPECT_EQ(form->SignalBar(i)->OnImage(), form->ImageList3[state]);
    EXPECT_EQ(TextColor(form->PRNLabel(i)), TColorToQColor(StatusTextColor(state)));
    EXPECT_EQ(TextColor(form->CNoText(i)), TColorToQColor(StatusTextColor(state)));
    EXPECT_EQ(form->SkyIcons()[i - 1]->Picture(), form->STImageList[state]);
  }
};

TEST_F(SignalsTest, TrackerChannelsShowAverageBarStateAndSkyPosition) {
  form->SR.FNavigation.SVCount = 1;
  form->SR.FNavigation.PRN[0] = 5;
  TTrackerDataMsg tracker;
  tracker.Channel[0] = Channel(17, 100, 61, {38, 38, 38, 38, 38, 39, 39, 39, 39, 38});  // 38.4
  tracker.Channel[1] = Channel(5, 120, 0, {});            // used, no signal: green, south horizon
  tracker.Channel[2] = Channel(9, 60, 0, {15, 15, 15, 15, 15, 15, 15, 15, 15, 14});  // 14.9: weak
  tracker.Channel[3] = Channel(12, 0, 180, {0, 0, 40, 42, 0, 44, 0, 0, 0, 0});      // 42, zenith
  tracker.Channel[4] = Channel(30, 0, 1, {100, 100, 100, 100, 100, 100, 100, 100, 100, 100});  // north
  form->SiRFTrackerData(tracker);

  ASSERT_EQ(form->SkyIcons().size(), 12u);
  ASSERT_EQ(form->SkyLabels().size(), 12u);
  ExpectChannel(1, "17", "38", 202, ssTracked);
  ExpectChannel(2, "5", "0", 249, ssUsed);
  ExpectChannel(3, "9", "15", 230, ssWeak);
  ExpectChannel(4, "12", "42", 197, ssTracked);
  ExpectChannel(5, "30", "100", 175, ssTracked);  // the bar stops at 60
  EXPECT_EQ(form->SignalBar(5)->Position(), 60);
  EXPECT_EQ(form->SignalBar(1)->Position(), 38);
  EXPECT_DOUBLE_EQ(form->SR.FAvgCNo[0], 38.4);

  // Icons centred on the plot's points; the ID label lies 4 pixels lower, the hint on it.
  const struct {
    int channel;
    QRect bounds;
  } icons[] = {
      {2, {183, 200, 40, 24}},  // south horizon: y 212.5 rounds to the even 212
      {3, {338, 123, 40, 24}},  // east horizon
      {4, {183, 123, 40, 24}},  // zenith
      {5, {183, 92, 40, 24}},   // north, half a degree above the horizon
  };
  for (const auto& icon : icons) {
    SCOPED_TRACE(icon.channel);
    EXPECT_EQ(form->SkyIcons()[icon.channel - 1]->geometry(), icon.bounds);
    EXPECT_FALSE(form->SkyIcons()[icon.channel - 1]->isHidden());
    EXPECT_EQ(form->SkyLabels()[icon.channel - 1]->pos(), icon.bounds.topLeft() + QPoint(0, 4));
  }
  EXPECT_EQ(form->SkyLabels()[0]->toolTip(), "SV: 17, Azimuth: 150, Elevation: 30, CNo: 38.4");
  EXPECT_EQ(form->SkyLabels()[0]->text(), "17");

  // Empty channels: no texts, no bar, no icon.
  for (int i = 6; i <= 12; ++i) {
    EXPECT_EQ(Text(form->PRNLabel(i)), "") << i;
    EXPECT_EQ(form->SignalBar(i)->Position(), 0) << i;
    EXPECT_TRUE(form->SkyIcons()[i - 1]->isHidden()) << i;
    EXPECT_TRUE(form->SkyLabels()[i - 1]->isHidden()) << i;
    EXPECT_EQ(form->BarState(i), -1) << i;
  }

  // The next record creates no new icons.
  TImage* first = form->SkyIcons()[0];
  form->SiRFTrackerData(tracker);
  EXPECT_EQ(form->SkyIcons().size(), 12u);
  EXPECT_EQ(form->SkyIcons()[0], first);
}

// Azimuth and elevation 0 is what a receiver sends for a satellite it has not placed: an SBAS
// satellite, a channel still searching. Such a satellite keeps its bar, but has no icon on the plot,
// where all of them stood stacked on the north horizon.
TEST_F(SignalsTest, SatellitesTheReceiverHasNotPlacedHaveABarButNoPlaceOnThePlot) {
  TTrackerDataMsg tracker;
  tracker.Channel[0] = Channel(122, 0, 0, {36, 36, 36, 36, 36, 36, 36, 36, 36, 36});  // SBAS
  tracker.Channel[1] = Channel(23, 0, 0, {});                                          // searching
  tracker.Channel[2] = Channel(8, 0, 20, {40, 40, 40, 40, 40, 40, 40, 40, 40, 40});    // due north, 10 degrees up
  tracker.Channel[3] = Channel(9, 60, 0, {20, 20, 20, 20, 20, 20, 20, 20, 20, 20});    // on the horizon, east
  form->SiRFTrackerData(tracker);
  ExpectChannel(1, "122", "36", 204, ssTracked);
  ExpectChannel(2, "23", "0", 249, ssWeak);
  for (int i : {1, 2}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(form->SignalBar(i)->Position(), i == 1 ? 36 : 0);
    EXPECT_TRUE(form->SkyIcons()[i - 1]->isHidden());
    EXPECT_TRUE(form->SkyLabels()[i - 1]->isHidden());
  }
  // r = Round((1 - 10 / 90) x 155) = 138: 203, 135 - 138 x 0.2 = 107.4; and the east horizon at 358.
  EXPECT_EQ(form->SkyIcons()[2]->geometry(), QRect(203 - 20, 107 - 12, 40, 24));
  EXPECT_EQ(form->SkyIcons()[3]->geometry(), QRect(358 - 20, 135 - 12, 40, 24));
  for (int i : {3, 4}) EXPECT_FALSE(form->SkyIcons()[i - 1]->isHidden()) << i;

  // The receiver places the searching satellite, and loses the place of the one due north.
  tracker.Channel[1] = Channel(23, 40, 90, {25, 25, 25, 25, 25, 25, 25, 25, 25, 25});
  tracker.Channel[2] = Channel(8, 0, 0, {40, 40, 40, 40, 40, 40, 40, 40, 40, 40});
  form->SiRFTrackerData(tracker);
  EXPECT_FALSE(form->SkyIcons()[1]->isHidden());
  EXPECT_FALSE(form->SkyLabels()[1]->isHidden());
  EXPECT_EQ(form->SkyLabels()[1]->toolTip(), "SV: 23, Azimuth: 60, Elevation: 45, CNo: 25.0");
  EXPECT_TRUE(form->SkyIcons()[2]->isHidden());
  EXPECT_TRUE(form->SkyLabels()[2]->isHidden());
  EXPECT_EQ(Text(form->CNoText(3)), "40");

  // The same from GSV.
  FeedNMEA(NmeaSentence("GPGSV,1,1,03,138,00,000,38,22,45,090,40,133,00,000,35"));
  EXPECT_TRUE(form->SkyIcons()[0]->isHidden());
  EXPECT_FALSE(form->SkyIcons()[1]->isHidden());
  EXPECT_TRUE(form->SkyIcons()[2]->isHidden());
  EXPECT_EQ(Text(form->PRNLabel(1)), "138");
  EXPECT_EQ(Text(form->PRNLabel(3)), "133");
  EXPECT_EQ(form->SignalBar(3)->Position(), 35);
}

TEST_F(SignalsTest, AChannelThatEmptiesAndReturnsInTheSameStateIsNotRecoloured) {
  TTrackerDataMsg tracker;
  tracker.Channel[0] = Channel(17, 100, 61, {40, 40, 40, 40, 40, 40, 40, 40, 40, 40});
  form->SiRFTrackerData(tracker);
  // Mark the pictures: a repaint of the state would replace them.
  const QImage marker(24, 74, QImage::Format_RGB32);
  form->SignalBar(1)->SetOnImage(marker);

  TTrackerDataMsg empty;
  form->SiRFTrackerData(empty);
  EXPECT_EQ(Text(form->PRNLabel(1)), "");
  EXPECT_EQ(Text(form->CNoText(1)), "");
  EXPECT_EQ(form->SignalBar(1)->Position(), 0);
  EXPECT_TRUE(form->SkyIcons()[0]->isHidden());
  EXPECT_EQ(form->BarState(1), ssTracked);

  form->SiRFTrackerData(tracker);
  EXPECT_EQ(form->SignalBar(1)->OnImage(), marker);
  EXPECT_FALSE(form->SkyIcons()[0]->isHidden());

  // A change of state does recolour.
  tracker.Channel[0].CNo.fill(10);
  form->SiRFTrackerData(tracker);
  EXPECT_EQ(form->SignalBar(1)->OnImage(), form->ImageList3[ssWeak]);
}

TEST_F(SignalsTest, GSAMarksTheSatellitesOfTheNextGSVGroupAsUsed) {
  FeedNMEA(NmeaSentence("GPGSA,A,3,03,,17,,,,,,,,,,2.5,1.3,2.1") + NmeaSentence("GPGSV,1,1,02,17,45,359,40,03,90,000,"));
  EXPECT_EQ(form->SR.FNavigation.SVCount, 2);
  ExpectChannel(1, "17", "40", 199, ssUsed);
  ExpectChannel(2, "3", "0", 249, ssUsed);
  EXPECT_EQ(form->SkyIcons()[0]->geometry(), QRect(181, 107, 40, 24));  // 358.5 degrees, 45 up
  EXPECT_EQ(form->SkyIcons()[1]->geometry(), QRect(183, 123, 40, 24));
  EXPECT_EQ(form->SkyLabels()[0]->toolTip(), "SV: 17, Azimuth: 358, Elevation: 45, CNo: 40.0");
  for (int i = 3; i <= 12; ++i) EXPECT_TRUE(form->SkyIcons()[i - 1]->isHidden()) << i;

  // A GSA without them: the next group shows them by their signal.
  FeedNMEA(NmeaSentence("GPGSA,A,3,22,,,,,,,,,,,,2.5,1.3,2.1") + NmeaSentence("GPGSV,1,1,02,17,45,359,40,03,90,000,"));
  EXPECT_EQ(form->BarState(1), ssTracked);
  EXPECT_EQ(form->BarState(2), ssWeak);
}

// SBAS satellites have three-digit numbers (120 to 138): each shows whole in its channel's box below
// the bar, and on its sky icon, from SiRF's tracker message and from NMEA's GSV alike.
TEST_F(SignalsTest, ThreeDigitSatelliteNumbersShowWhole) {
  const auto expectWhole = [this](const std::vector<std::string>& ids) {
    for (size_t k = 0; k < ids.size(); ++k) {
      const int i = static_cast<int>(k) + 1;
      SCOPED_TRACE(testing::Message() << "channel " << i);
      const QString id = QString::fromStdString(ids[k]);
      EXPECT_EQ(form->PRNLabel(i)->text(), id);
      EXPECT_TRUE(testutil::LabelShows(*form->PRNLabel(i), id));
      EXPECT_EQ(form->PRNLabel(i)->geometry(), QRect(TMainForm::ColumnX[static_cast<size_t>(i)], 271, 22, 11));
      EXPECT_EQ(form->SkyLabels()[k]->text(), id);
      EXPECT_TRUE(testutil::LabelShows(*form->SkyLabels()[k], id));
      EXPECT_TRUE(form->SkyLabels()[k]->isVisible());
    }
  };
  form->show();
  TTrackerDataMsg tracker;
  const uint8_t svids[] = {120, 133, 138, 7, 188, 18};
  for (size_t k = 0; k < std::size(svids); ++k)
    tracker.Channel[k] = Channel(svids[k], static_cast<uint8_t>(20 * k), 60, {40, 40, 40, 40, 40, 40, 40, 40, 40, 40});
  form->SiRFTrackerData(tracker);
  expectWhole({"120", "133", "138", "7", "188", "18"});
  EXPECT_TRUE(form->grab().save(testutil::ScreenshotPath("SignalsSBAS.png")));

  Start();
  form->show();
  FeedNMEA(NmeaSentence("GPGSV,1,1,03,120,33,215,36,138,30,140,38,22,45,359,40"));
  expectWhole({"120", "138", "22"});
}

TEST_F(SignalsTest, SiRFCaptureShowsTheLastFixAndTrackerRecord) {
  TRELVISOR_REQUIRE_FIXTURE(capture, "bu303-moving.log");
  StartOnA2005Capture(capture);

  // The last navigation message (4360949, 579349, 4604562): 46.498339529 N, 7.567392712 E by an
  // independent decoder.
  EXPECT_EQ(Text(form->Latitude), "46.498340");
  EXPECT_EQ(Text(form->Longitude), "7.567393");
  EXPECT_EQ(Text(form->DateText), "2005/6/9");
  EXPECT_EQ(form->Session().Leds().FixImage, 3);
  EXPECT_EQ(form->SR.FNavigation.SVCount, 5);

  // The last tracker record: satellite 8 in channel 4 (used), 10 in channel 6 (used), 23 in
  // channel 1 (no signal, not used), 122 in channel 12 (an SBAS satellite without signal).
  struct Expected {
    int channel;
    const char* id;
    const char* value;
    SatelliteStatus state;
  };
  const Expected expected[] = {
      {1, "23", "0", ssWeak},   {3, "28", "0", ssWeak},   {4, "8", "46", ssUsed},  {5, "29", "0", ssWeak},
      {6, "10", "31", ssUsed},  {7, "4", "37", ssUsed},   {10, "2", "42", ssUsed}, {11, "27", "43", ssUsed},
      {12, "122", "0", ssWeak},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.channel);
    EXPECT_EQ(Text(form->PRNLabel(e.channel)), e.id);
    EXPECT_EQ(Text(form->CNoText(e.channel)), e.value);
    EXPECT_EQ(form->BarState(e.channel), e.state);
    EXPECT_EQ(TextColor(form->CNoText(e.channel)), TColorToQColor(StatusTextColor(e.state)));
  }
  for (int empty : {2, 8, 9}) EXPECT_EQ(Text(form->PRNLabel(empty)), "") << empty;
  // Satellite 8 at azimuth 126 x 1.5 and elevation 132 / 2.
  const TSkyPoint at = SkyPlotPosition(132, 126);
  EXPECT_EQ(form->SkyIcons()[3]->geometry(), QRect(at.X - 20, at.Y - 12, 40, 24));
  EXPECT_EQ(form->SkyLabels()[3]->toolTip(), "SV: 8, Azimuth: 189, Elevation: 66, CNo: 45.8");
}

TEST_F(SignalsTest, ARecordThatChangesNothingRepaintsNothing) {
  TTrackerDataMsg tracker;
  tracker.Channel[0] = Channel(17, 100, 61, {38, 38, 38, 38, 38, 39, 39, 39, 39, 38});
  tracker.Channel[1] = Channel(5, 120, 10, {30, 30, 30, 30, 30, 30, 30, 30, 30, 30});
  // Channels 3 to 12 are empty.
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->SiRFTrackerData(tracker);
  ASSERT_TRUE(desktoptest::PaintNow(form.get()));
  {
    desktoptest::PaintCounter counter(form.get());
    form->SiRFTrackerData(tracker);
    ASSERT_TRUE(desktoptest::PaintNow(form.get()));
    EXPECT_TRUE(counter.Painted().empty()) << counter.Names();
  }
  // A new value repaints its own channel, and no other.
  tracker.Channel[1].CNo.fill(33);
  desktoptest::PaintCounter counter(form.get());
  form->SiRFTrackerData(tracker);
  ASSERT_TRUE(desktoptest::PaintNow(form.get()));
  EXPECT_TRUE(counter.Painted().count("CNoText2")) << counter.Names();
  EXPECT_TRUE(counter.Painted().count("SignalBar2")) << counter.Names();
  for (const char* other : {"CNoText1", "CNoText3", "PRNLabel3", "CNoText12", "PRNLabel12", "SignalBar1"}) {
    EXPECT_FALSE(counter.Painted().count(other)) << other;
  }
}

TEST_F(SignalsTest, WindowAfterReplaysRendersToAPicture) {
  TRELVISOR_REQUIRE_FIXTURE(sirf, "bu303-moving.log");
  TRELVISOR_REQUIRE_FIXTURE(nmea, "bu353s4.log");
  StartOnA2005Capture(sirf);
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->DataLinesWaiting() == 0; }, 5000));
  const QImage sirfPicture = form->grab().toImage();
  Start();
  FeedNMEA(testutil::WithCrLf(nmea), 100);
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->DataLinesWaiting() == 0; }, 5000));
  const QImage nmeaPicture = form->grab().toImage();

  const QString dir = QString::fromStdString(testutil::BuildDir()) + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(dir));
  for (const auto& [picture, name] : {std::pair{&sirfPicture, "MainFormSiRF.png"}, {&nmeaPicture, "MainFormNMEA.png"}}) {
    EXPECT_EQ(picture->size(), QSize(800, 600));
    EXPECT_TRUE(picture->save(dir + "/" + name)) << name;
  }
  // A sky icon is drawn where its satellite stands: the used satellite 8 shows green there.
  const TSkyPoint at = SkyPlotPosition(132, 126);
  bool green = false;
  for (int dy = -12; dy < 12 && !green; ++dy)
    for (int dx = -20; dx < 20 && !green; ++dx) {
      const QColor c = sirfPicture.pixelColor(at.X + dx, at.Y + dy);
      green = c.green() > 150 && c.red() < 100 && c.blue() < 100;
    }
  EXPECT_TRUE(green);
}

// A receiver that loses its fix: a replay of one with a fix, then of one without (navigation mode
// 0, every satellite unplaced). LON and LAT keep the last fixed position while the time goes on; the
// bars stay, and no icon stands on the plot, where all of them stood stacked on the north horizon.
TEST_F(SignalsTest, SiRFReceiverThatLosesItsFixToAPicture) {
  TRELVISOR_REQUIRE_FIXTURE(moving, "bu303-moving.log");
  TRELVISOR_REQUIRE_FIXTURE(nofix, "bu303-nofix.log");
  StartOnA2005Capture(moving);
  ASSERT_EQ(Text(form->Latitude), "46.498340");
  const std::string time = Text(form->TimeText);
  FeedSiRF(nofix, 128);
  EXPECT_EQ(Text(form->Latitude), "46.498340");
  EXPECT_EQ(Text(form->Longitude), "7.567393");
  EXPECT_NE(Text(form->TimeText), time);
  EXPECT_EQ(form->Session().Leds().FixImage, 1);
  // The last tracker record: satellites 7, 4, 29, 2 and 120 in channels 4, 7, 8, 10 and 12.
  for (const auto& [channel, id] : {std::pair{4, "7"}, {7, "4"}, {8, "29"}, {10, "2"}, {12, "120"}}) {
    EXPECT_EQ(Text(form->PRNLabel(channel)), id) << channel;
  }
  EXPECT_EQ(form->SignalBar(10)->Position(), 48);
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(form->SkyIcons()[static_cast<size_t>(i)]->isHidden()) << i + 1;
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->DataLinesWaiting() == 0; }, 5000));
  const QString dir = QString::fromStdString(testutil::BuildDir()) + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(dir));
  EXPECT_TRUE(form->grab().save(dir + "/MainFormSiRFNoFix.png"));
}

}  // namespace
