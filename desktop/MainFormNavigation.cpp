// Navigation displays: the position, date and time labels, the speed and course dials and the fix
// LED, from NMEA's GGA, GLL, RMC and VTG sentences or from the SiRF navigation message; and setting
// the system clock from the time the receiver reported.
#include <QLabel>

#include "controls/NoShapeBtn.h"
#include "controls/RoundNeedle.h"
#include "desktop/MainForm.h"
#include "desktop/NavigationText.h"
#include "protocols/ECEFConversion.h"

using namespace std::chrono;

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Pictures of the fix LED in ImageList2 (the session keeps which one it shows).
constexpr int kFixLedRed = 1;
constexpr int kFixLedGreen = 3;

}  // namespace

void TMainForm::ShowNMEAPositionAndTime(double latitude, double longitude, const TNMEATime& utc) {
  Longitude->setText(Text(NMEAPositionText(longitude)));
  Latitude->setText(Text(NMEAPositionText(latitude)));
  TimeText->setText(Text(NMEATimeText(utc, ZoneOffsetHours())));
}

void TMainForm::ShowSpeed(double kmh) {
  const int shown = SpeedKmhShown(kmh);
  SpeedNeedle->SetDegree(SpeedNeedleDegree(shown));
  SpeedText->setText(QString::number(shown));
}

void TMainForm::ShowCourse(double course) {
  DirectionNeedle->SetDegree(CourseShown(course));
  DirectionText->setText(QString::number(DirectionNeedle->Degree()));
}

void TMainForm::NMEAGGA(const TGGAMsg& Value) {
  ShowNMEAPositionAndTime(Value.Latitude, Value.Longitude, Value.UTCTime);
  session_->ShowFixLED(Value.FixQuality != 0 ? kFixLedGreen : kFixLedRed);
}

void TMainForm::NMEAGLL(const TGLLMsg& Value) {
  ShowNMEAPositionAndTime(Value.Latitude, Value.Longitude, Value.UTCTime);
}

void TMainForm::NMEARMC(const TRMCMsg& Value) {
  ShowNMEAPositionAndTime(Value.Latitude, Value.Longitude, Value.UTCTime);
  // A sentence without a calendar date (a receiver without a fix sends an empty one) leaves the date
  // label as it is; speed and course are still shown.
  if (const auto date = RMCLocalDate(Value.Date, Value.UTCTime.Hour, ZoneOffsetHours())) {
    DateText->setText(Text(DateLabelText(*date)));
  }
  ShowSpeed(KnotsToKmh(Value.SpeedKnots));
  ShowCourse(Value.Course);
  navigation_.RMC(Value);
}

void TMainForm::NMEAVTG(const TVTGMsg& Value) {
  ShowSpeed(Value.SpeedKmh);
  ShowCourse(Value.CourseTrue);
}

void TMainForm::SiRFNavigation(const TNavigationMsg& Value) {
  const bool fix = navigation_.Navigation(Value);
  const TGeodeticPosition position = ECEFToGeodetic(Value.X, Value.Y, Value.Z);
  Longitude->setText(Text(DegreesText(position.Longitude)));
  Latitude->setText(Text(DegreesText(position.Latitude)));
  DateText->setText(Text(SiRFDateText(navigation_.GPSTime())));
  TimeText->setText(Text(SiRFTimeText(navigation_.GPSTime())));
  session_->ShowFixLED(fix ? kFixLedGreen : kFixLedRed);
}

void TMainForm::SiRFClockStatus(const TClockStatusMsg& Value) { navigation_.ClockStatus(Value); }

void TMainForm::NMEAValidated() { CorrectTimeBtn->setEnabled(true); }

void TMainForm::NMEAUnvalidated() { CorrectTimeBtn->setEnabled(false); }

void TMainForm::CorrectTimeBtnClick(QObject*) {
  const TClockDecision decision = navigation_.ClockTime();
  if (!decision.Utc) {
    ShowError(Text("The system clock was not set: " + decision.Refusal));
    return;
  }
  SystemClockSetter systemClock;
  ClockSetter& clock = options_.Clock ? *options_.Clock : systemClock;
  if (const auto refusal = clock.SetUtc(*decision.Utc)) ShowError(Text("The system clock was not set: " + *refusal));
}
