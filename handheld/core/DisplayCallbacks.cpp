#include "handheld/core/DisplayCallbacks.h"

#include <algorithm>
#include <cmath>

#include "handheld/core/DisplayText.h"
#include "handheld/core/GeodeticConversion.h"
#include "handheld/core/ProtocolState.h"
#include "platform/GpsTimeScale.h"

namespace handheld {
namespace {

constexpr size_t kMaxLineCharacters = 199;

// A clock shows the second that has begun: 59.7 s is still second 59, where rounding showed
// "60" (and carrying it would show a time not yet reached). A leap second's 60 shows as 59.
int WholeSecond(double second) {
  if (!(second > 0)) return 0;  // not a number, too
  return second >= 59 ? 59 : static_cast<int>(second);
}

std::string UtcText(int hour, int minute, double second) {
  return IntText(hour, 2) + ":" + IntText(minute, 2) + ":" + IntText(WholeSecond(second), 2);
}

// The receiver counts GPS time, which runs ahead of UTC by the leap seconds announced up to its
// date (18 s since 2017). The label says UTC, and shows it. The receiver's 10-bit week is read in the
// era of the build, which only the leap seconds' count depends on.
std::string NavigationUtcText(const NavigationRecord& r) {
  const double tow = r.gpsTow >= 0.0f && r.gpsTow < 604800.0f ? static_cast<double>(r.gpsTow) : 0.0;
  const GpsMilliseconds at = GPSTime(ResolveGPSWeek(r.gpsWeek, BuildDate()), static_cast<uint32_t>(tow * 100.0));
  double day = r.hour * 3600.0 + r.minute * 60.0 + r.second - GPSLeapSeconds(at);
  if (!std::isfinite(day)) return UtcText(r.hour, r.minute, r.second);
  if (day < 0.0) day += 86400.0;  // the first seconds of a GPS day are the last of the UTC day before
  const int whole = static_cast<int>(day);
  return UtcText(whole / 3600, whole / 60 % 60, whole % 60 + (day - whole));
}

// The navigation message reports a fix by its validated bit.
bool NavigationHasFix(const NavigationRecord& r) { return (r.mode2 & 0x02) != 0; }

// A receiver without a position leaves the GGA fields empty, hemisphere letters included.
bool HasPosition(const GgaRecord& r) {
  return (r.ns == 'N' || r.ns == 'S') && (r.ew == 'E' || r.ew == 'W');
}

std::string DegreesText(double degrees, char letter) {
  std::string text = FixedText(degrees, 5);
  text.push_back(' ');
  if (letter != 0) text.push_back(letter);
  return text;
}

}  // namespace

double DegreesFromNmea(double value) {
  const double q = value / 100.0;
  const double whole = std::trunc(q);
  return whole + (q - whole) * 100.0 / 60.0;
}

template <typename Array>
std::string PrnListText(const Array& prn, int count) {
  const int n = std::min<int>(count, static_cast<int>(prn.size()));
  std::string text = "[";
  for (int i = 0; i < n; ++i) {
    if (i > 0) text.push_back(',');
    // PRNs of SBAS satellites reach 138; the signed GSA field must not show them negative.
    text += IntTextBlank(static_cast<uint8_t>(prn[static_cast<size_t>(i)]), 2);
  }
  text.push_back(']');
  return text;
}
template std::string PrnListText(const std::array<uint8_t, 12>&, int);
template std::string PrnListText(const std::array<int8_t, 12>&, int);

std::string DevelopmentLineText(std::string_view text, int32_t protocol) {
  if (protocol == psNMEA) {
    // Only the line end itself: a sentence cut short must keep its last characters.
    for (int i = 0; i < 2 && !text.empty() && (text.back() == '\n' || text.back() == '\r'); ++i) {
      text.remove_suffix(1);
    }
  }
  if (text.size() > kMaxLineCharacters) text = text.substr(0, kMaxLineCharacters);
  return Latin1ToUtf8(text);
}

void DisplayCallbacks::Attach(NmeaParser& nmea, SirfParser& sirf) {
  nmea.OnGGA = [this](NmeaParser&, GgaRecord r) { ShowGGA(r); };
  // GLL and RMC show nothing, but they confirm the fix as GGA does.
  nmea.OnGLL = [this](NmeaParser&, GllRecord r) { FixReported(r.status == 'A', ClaimHold::kGLL); };
  nmea.OnRMC = [this](NmeaParser&, RmcRecord r) { FixReported(r.status == 'A', ClaimHold::kRMC); };
  nmea.OnGSA = [this](NmeaParser&, GsaRecord r) { ShowGSA(r); };
  nmea.OnGSV = [this](NmeaParser&, GsvRecord r) { ShowGSV(r); };
  nmea.OnValidatedChange = [this](NmeaParser&, bool valid) { ShowFixState(valid); };
  nmea.OnDevelopment = [this](NmeaParser&, std::string_view text) { ShowDevelopmentLine(text); };
  nmea.OnProtocolFail = [this](NmeaParser&) { ProtocolFail(); };
  nmea.OnProtocolOk = [this](NmeaParser&) { ProtocolOk(psNMEA); };
  sirf.OnValidatedChange = [this](SirfParser&, bool valid) { ShowFixState(valid); };
  sirf.OnDevelopment = [this](SirfParser&, std::string_view text) { ShowDevelopmentLine(text); };
  sirf.OnProtocolFail = [this](SirfParser&) { ProtocolFail(); };
  sirf.OnProtocolOk = [this](SirfParser&) { ProtocolOk(psSiRF); };
  sirf.OnNavigation = [this](SirfParser&, NavigationRecord r) { ShowNavigation(r); };
  sirf.OnTrackerData = [this](SirfParser&, TrackerDataRecord r) { ShowTrackerData(r); };
}

DisplayBatch DisplayCallbacks::TakeBatch() {
  DisplayBatch batch = std::move(pending_);
  pending_ = DisplayBatch();
  return batch;
}

void DisplayCallbacks::ShowDevelopmentLine(std::string_view text) {
  const int32_t protocol = protocol_.load();
  if (protocol == psAutoScan) return;
  pending_.AddListLine(DevelopmentLineText(text, protocol));
}

void DisplayCallbacks::ShowGGA(const GgaRecord& r) {
  FixReported(r.fixQuality != 0, ClaimHold::kGGA);
  satellitesUsed_ = r.satellitesUsed;
  if (satellitesUsed_ == 0) pending_.SetNavLabel(nlPrnList, "");
  // Only a fix is a position. Without one a receiver leaves the fields empty (which read 0, a point
  // in the Gulf of Guinea) or repeats the position it stored; the labels keep the last fixed one.
  if (r.fixQuality != 0 && HasPosition(r)) {
    const double lat = DegreesFromNmea(r.latitude);
    const double lon = DegreesFromNmea(r.longitude);
    const EcefPosition p = GeodeticToECEF({r.ns == 'S' ? -lat : lat, r.ew == 'W' ? -lon : lon, r.altitude});
    pending_.SetNavLabel(nlPosition, FixedText(p.x, 0) + " " + FixedText(p.y, 0) + " " + FixedText(p.z, 0));
    pending_.SetNavLabel(nlLatitude, DegreesText(lat, r.ns));
    pending_.SetNavLabel(nlLongitude, DegreesText(lon, r.ew));
    pending_.SetNavLabel(nlAltitude, FixedText(r.altitude, 5));
  }
  pending_.SetNavLabel(nlUtc, UtcText(r.hour, r.minute, r.second));
  pending_.SetNavLabel(nlSatsUsed, IntText(r.satellitesUsed, 2));
  pending_.SetNavLabel(nlHdop, FixedText(r.hdop, 1));
}

void DisplayCallbacks::ShowGSA(const GsaRecord& r) {
  if (satellitesUsed_ == 0) return;
  pending_.SetNavLabel(nlPrnList, PrnListText(r.prn, satellitesUsed_));
}

void DisplayCallbacks::ShowGSV(const GsvRecord& r) { pending_.gsv = r; }

void DisplayCallbacks::ShowNavigation(const NavigationRecord& r) {
  FixReported(NavigationHasFix(r), ClaimHold::kNavigation);
  satellitesUsed_ = r.satellites;
  // Only a fix is a position. Without one the receiver reports the position it stored, or the
  // earth's centre (which would read as the north pole) before it ever had one; the labels keep the
  // last fixed one.
  if (NavigationHasFix(r) && (r.x != 0 || r.y != 0 || r.z != 0)) {
    pending_.SetNavLabel(nlPosition, IntText(r.x) + " " + IntText(r.y) + " " + IntText(r.z));
    const GeodeticPosition g = ECEFToGeodetic({static_cast<double>(r.x), static_cast<double>(r.y),
                                               static_cast<double>(r.z)});
    // Zero counts as north and east, as a sign test reads it.
    pending_.SetNavLabel(nlLatitude, DegreesText(std::fabs(g.latitude), g.latitude < 0 ? 'S' : 'N'));
    pending_.SetNavLabel(nlLongitude, DegreesText(std::fabs(g.longitude), g.longitude < 0 ? 'W' : 'E'));
    pending_.SetNavLabel(nlAltitude, FixedText(g.height, 5));
  }
  pending_.SetNavLabel(nlVelocity, FixedText(r.vx, 3) + " " + FixedText(r.vy, 3) + " " + FixedText(r.vz, 3));
  pending_.SetNavLabel(nlUtc, NavigationUtcText(r));
  pending_.SetNavLabel(nlSatsUsed, IntText(r.satellites, 2));
  pending_.SetNavLabel(nlHdop, FixedText(r.hdop, 1));
  pending_.SetNavLabel(nlPrnList, satellitesUsed_ != 0 ? PrnListText(r.prn, satellitesUsed_) : std::string());
}

void DisplayCallbacks::ShowTrackerData(const TrackerDataRecord& r) { pending_.trackerData = r; }

void DisplayCallbacks::ShowFixState(bool valid) {
  pending_.SetStatusText(3, valid ? "Fixed" : "Unfixed");
  if (valid) ++pending_.fixSounds;
  report_.fix = valid;
}

void DisplayCallbacks::FixReported(bool valid, unsigned message) {
  if (valid) pending_.SetStatusText(3, "Fixed");
  report_.fix = valid;
  report_.fixRepeated |= report_.fixMessages & message;
  report_.fixMessages |= message;
}

void DisplayCallbacks::ProtocolOk(int32_t state) {
  report_.message = true;
  if (!portOpen_.load()) return;
  if (protocol_.exchange(state) == psAutoScan) report_.scanEnded = true;
  pending_.SetStatusText(0, state == psNMEA ? "NMEA" : "SiRF");
  pending_.scanChecked = false;
}

void DisplayCallbacks::ProtocolFail() {
  report_.noise = true;
  pending_.SetStatusText(0, "Connect...");
}

void DisplayCallbacks::DropSyncClaim() { pending_.SetStatusText(0, "Connect..."); }

void DisplayCallbacks::DropFixClaim() { pending_.SetStatusText(3, "Unfixed"); }

LineReport DisplayCallbacks::TakeReport() {
  const LineReport report = report_;
  report_ = LineReport();
  return report;
}

}  // namespace handheld
