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

void TMainForm::ShowNMEAPosition(bool fix, const std::string& latitudeText, double latitude, char ns,
                                 const std::string& longitudeText, double longitude, char ew) {
  // Only a fix is a position. Without one a receiver leaves the fields empty or repeats the position
  // it stored; the labels keep the last fixed one (or none).
  if (!fix || latitudeText.empty() || longitudeText.empty()) return;
  Longitude->setText(Text(NMEAPositionText(longitude, ew)));
  Latitude->setText(Text(NMEAPositionText(latitude, ns)));
}

void TMainForm::ShowNMEATime(const std::string& timeText, const TNMEATime& utc) {
  if (timeText.empty()) return;
  const UtcMilliseconds instant =
      NMEAInstant(utc, navigation_.ReceiverDate(), time_point_cast<milliseconds>(system_clock::now()), SessionClock().Now());
  TimeText->setText(Text(NMEATimeText(LocalTimeOf(instant))));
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
  ShowNMEAPosition(Value.FixQuality != 0, Value.Str.Latitude, Value.Latitude, Value.NS,
                   Value.Str.Longitude, Value.Longitude, Value.EW);
  ShowNMEATime(Value.Str.UTCTime, Value.UTCTime);
  session_->ShowFixLED(Value.FixQuality != 0 ? kFixLedGreen : kFixLedRed, ClaimHold::kGGA);
}

void TMainForm::NMEAGLL(const TGLLMsg& Value) {
  ShowNMEAPosition(Value.Status == 'A', Value.Str.Latitude, Value.Latitude, Value.NS,
                   Value.Str.Longitude, Value.Longitude, Value.EW);
  ShowNMEATime(Value.Str.UTCTime, Value.UTCTime);
  session_->ConfirmFix(Value.Status == 'A', ClaimHold::kGLL);
}

void TMainForm::NMEARMC(const TRMCMsg& Value) {
  ShowNMEAPosition(Value.Status == 'A', Value.Str.Latitude, Value.Latitude, Value.NS,
                   Value.Str.Longitude, Value.Longitude, Value.EW);
  // The receiver's date places the times of day of GGA and GLL. A sentence without a calendar date
  // (a receiver without a fix sends an empty one) leaves the date label as it is; speed and course
  // are still shown.
  const std::optional<UtcMilliseconds> instant = navigation_.RMC(Value);
  ShowNMEATime(Value.Str.UTCTime, Value.UTCTime);
  if (instant) DateText->setText(Text(DateLabelText(year_month_day{floor<days>(LocalTimeOf(*instant))})));
  ShowSpeed(KnotsToKmh(Value.SpeedKnots));
  ShowCourse(Value.Course);
  session_->ConfirmFix(Value.Status == 'A', ClaimHold::kRMC);
}

void TMainForm::NMEAVTG(const TVTGMsg& Value) {
  ShowSpeed(Value.SpeedKmh);
  ShowCourse(Value.CourseTrue);
}

void TMainForm::SiRFNavigation(const TNavigationMsg& Value) {
  const bool fix = navigation_.Navigation(Value);
  // Only a fix is a position. Without one the receiver reports the position it stored, or the
  // earth's centre before it ever had one; the labels keep the last fixed one (or none).
  if (fix && (Value.X != 0 || Value.Y != 0 || Value.Z != 0)) {
    const TGeodeticPosition position = ECEFToGeodetic(Value.X, Value.Y, Value.Z);
    Longitude->setText(Text(DegreesText(position.Longitude)));
    Latitude->setText(Text(DegreesText(position.Latitude)));
  }
  DateText->setText(Text(SiRFDateText(navigation_.GPSTime())));
  TimeText->setText(Text(SiRFTimeText(navigation_.GPSTime())));
  session_->ShowFixLED(fix ? kFixLedGreen : kFixLedRed, ClaimHold::kNavigation);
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
