/*
 * Builds each simulated second from FixModel::At, which derives position, motion and satellites
 * from the second count alone, then formats that one SimEpoch as NMEA sentences or SiRF binary
 * payloads. The NMEA builders share the field formatters Int, Fixed, DegMin, TimeField and
 * DateField and pass the body to NMEASentence; the SiRF builders write big-endian fields through
 * SiRFPayloadWriter, taking week and time of week from GpsTimeOf.
 */
#include "tools/receiver_sim/FixModel.h"

#include <charconv>
#include <cmath>

#include "protocols/NMEAChecksum.h"
#include "protocols/SiRFPayload.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kStartLat = 25.0478;
constexpr double kStartLon = 121.5319;
constexpr double kSpeed = 10.0;  // m/s, due east
constexpr int64_t kLeapSeconds = 18;  // GPS time runs ahead of UTC by this much since 2017
constexpr int64_t kGpsEpochUnixSeconds = 315964800;  // 1980-01-06 00:00:00 UTC

// Base values for one satellite; At adds the azimuth drift and a small C/N0 variation to them.
struct SatPlan {
  uint8_t prn;
  double azimuth;
  double elevation;
  uint8_t cno;
};
// Eight satellites; At marks the first six as used.
constexpr SatPlan kSky[] = {{2, 45, 62, 44},  {5, 120, 35, 41}, {7, 200, 48, 43}, {9, 300, 25, 38},
                            {12, 80, 15, 33}, {15, 250, 70, 45}, {21, 160, 8, 28}, {26, 20, 5, 24}};

// Digits of the magnitude are zero-padded to `width` and the sign put in front, so Int(-5, 3)
// gives "-005" and Int(7, 2) gives "07".
std::string Int(int64_t v, int width = 0) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v < 0 ? -v : v);
  (void)ec;
  std::string digits(buf, end);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return (v < 0 ? "-" : "") + digits;
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  (void)ec;
  return std::string(buf, end);
}

// ddmm.mmmm (or dddmm.mmmm) of a positive angle, rounded in whole 1/10000 minutes.
std::string DegMin(double deg, int degreeDigits) {
  // Rounding once in whole 1/10000 minutes lets a carry reach the degrees, so minutes never read
  // 60.0000; 25.0478 gives total 15028680, whole 25, rest 28680 and "2502.8680".
  const int64_t total = std::llround(std::fabs(deg) * 60.0 * 10000.0);
  const int64_t whole = total / 600000;
  const int64_t rest = total % 600000;
  return Int(whole, degreeDigits) + Int(rest / 10000, 2) + "." + Int(rest % 10000, 4);
}

std::string TimeField(int64_t utcMs) {
  // The double remainder keeps times before 1970 within the day; 45296789 ms gives "123456.789".
  const int64_t dayMs = ((utcMs % 86400000) + 86400000) % 86400000;
  return Int(dayMs / 3600000, 2) + Int(dayMs / 60000 % 60, 2) + Int(dayMs / 1000 % 60, 2) + "." + Int(dayMs % 1000, 3);
}

// Returns ddmmyy with a two-digit year, utcMs 0 giving "010170"; days are taken with floor
// division, so times before 1970 fall on the day before.
std::string DateField(int64_t utcMs) {
  // Civil date from days since 1970 (H. Hinnant's algorithm).
  int64_t z = (utcMs >= 0 ? utcMs / 86400000 : (utcMs - 86399999) / 86400000) + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return Int(d, 2) + Int(m, 2) + Int(y % 100, 2);
}

std::string LatField(const SimEpoch& e) { return DegMin(e.latitude, 2) + (e.latitude < 0 ? ",S" : ",N"); }
std::string LonField(const SimEpoch& e) { return DegMin(e.longitude, 3) + (e.longitude < 0 ? ",W" : ",E"); }

int UsedCount(const SimEpoch& e) {
  int n = 0;
  for (const SimSatellite& s : e.satellites) n += s.used ? 1 : 0;
  return n;
}

}  // namespace

SimEpoch FixModel::At(uint64_t second, int64_t utcMs) {
  SimEpoch e;
  e.utcMs = utcMs;
  const double distance = kSpeed * static_cast<double>(second);
  e.latitude = kStartLat;
  // Latitude stays put and longitude grows by the distance over the metres per degree of longitude
  // at the start latitude: at second 100, 1000 m over about 100851 m gives about 121.5418.
  e.longitude = kStartLon + distance / (111320.0 * std::cos(kStartLat * kPi / 180.0));
  e.altitude = 45.0;
  e.speedMps = kSpeed;
  e.courseDeg = 90.0;
  e.hdop = 1.2;
  // 0.01 degrees a second reaches 360 exactly at the 36000-second wrap, so the azimuth runs on
  // without a jump; fmod keeps it below 360.
  const double drift = static_cast<double>(second % 36000) * 0.01;  // satellites move a little each second
  for (size_t i = 0; i < std::size(kSky); ++i) {
    SimSatellite s;
    s.prn = kSky[i].prn;
    s.azimuth = std::fmod(kSky[i].azimuth + drift, 360.0);
    s.elevation = kSky[i].elevation;
    s.cno = static_cast<uint8_t>(kSky[i].cno + (second + i) % 3);
    s.used = i < 6;
    e.satellites.push_back(s);
  }
  return e;
}

void GpsTimeOf(int64_t utcMs, uint32_t& week, uint32_t& towMs) {
  // Moves the epoch to the GPS epoch and adds the leap seconds; the UTC instant of that epoch
  // gives week 0 and 18000 ms.
  const int64_t gpsMs = utcMs - kGpsEpochUnixSeconds * 1000 + kLeapSeconds * 1000;
  const int64_t weekMs = 604800LL * 1000;
  week = static_cast<uint32_t>(gpsMs / weekMs);
  towMs = static_cast<uint32_t>(gpsMs % weekMs);
}

void GeodeticToEcef(double latDeg, double lonDeg, double height, double& x, double& y, double& z) {
  const double a = 6378137.0;
  const double f = 1.0 / 298.257223563;
  const double e2 = f * (2.0 - f);
  const double lat = latDeg * kPi / 180.0;
  const double lon = lonDeg * kPi / 180.0;
  // n is the prime vertical radius of curvature; latitude 0, longitude 0 and height 0 give x = a
  // and y = z = 0.
  const double n = a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
  x = (n + height) * std::cos(lat) * std::cos(lon);
  y = (n + height) * std::cos(lat) * std::sin(lon);
  z = (n * (1.0 - e2) + height) * std::sin(lat);
}

std::string NmeaGGA(const SimEpoch& e) {
  // Fix quality 1, used count in two digits, HDOP, altitude in metres and a fixed geoid
  // separation, with an empty age field.
  return NMEASentence("GPGGA," + TimeField(e.utcMs) + "," + LatField(e) + "," + LonField(e) + ",1," +
                      Int(UsedCount(e), 2) + "," + Fixed(e.hdop, 1) + "," + Fixed(e.altitude, 1) + ",M,15.0,M,,0000");
}

std::string NmeaGLL(const SimEpoch& e) {
  return NMEASentence("GPGLL," + LatField(e) + "," + LonField(e) + "," + TimeField(e.utcMs) + ",A");
}

std::string NmeaGSA(const SimEpoch& e) {
  std::string body = "GPGSA,A,3";
  int slots = 0;
  for (const SimSatellite& s : e.satellites) {
    if (s.used && slots < 12) {
      body += "," + Int(s.prn, 2);
      ++slots;
    }
  }
  // Unused PRN slots stay as empty fields so the sentence always has twelve; with HDOP 1.2 the
  // dilutions read 1.8, 1.2 and 1.4.
  for (; slots < 12; ++slots) body += ",";
  body += "," + Fixed(e.hdop * 1.5, 1) + "," + Fixed(e.hdop, 1) + "," + Fixed(e.hdop * 1.2, 1);
  return NMEASentence(body);
}

std::string NmeaGSV(const SimEpoch& e) {
  const size_t count = e.satellites.size();
  // Four satellites a sentence, rounded up: eight give two sentences, each carrying the group
  // size, its own number and the satellite count.
  const size_t total = (count + 3) / 4;
  std::string out;
  for (size_t n = 0; n < total; ++n) {
    std::string body = "GPGSV," + Int(static_cast<int64_t>(total)) + "," + Int(static_cast<int64_t>(n + 1)) + "," +
                       Int(static_cast<int64_t>(count), 2);
    for (size_t i = n * 4; i < count && i < n * 4 + 4; ++i) {
      const SimSatellite& s = e.satellites[i];
      // Rounding can turn 359.6 into 360, hence the % 360.
      body += "," + Int(s.prn, 2) + "," + Int(std::lround(s.elevation), 2) + "," + Int(std::lround(s.azimuth) % 360, 3) +
              "," + Int(s.cno, 2);
    }
    out += NMEASentence(body);
  }
  return out;
}

std::string NmeaRMC(const SimEpoch& e) {
  // Knots from m/s, 10 m/s giving 19.4; the magnetic variation fields stay empty.
  return NMEASentence("GPRMC," + TimeField(e.utcMs) + ",A," + LatField(e) + "," + LonField(e) + "," +
                      Fixed(e.speedMps * 3.6 / 1.852, 1) + "," + Fixed(e.courseDeg, 1) + "," + DateField(e.utcMs) + ",,");
}

std::string NmeaVTG(const SimEpoch& e) {
  return NMEASentence("GPVTG," + Fixed(e.courseDeg, 1) + ",T,,M," + Fixed(e.speedMps * 3.6 / 1.852, 1) + ",N," +
                      Fixed(e.speedMps * 3.6, 1) + ",K");
}

std::vector<uint8_t> SirfNavigation(const SimEpoch& e) {
  double x, y, z;
  GeodeticToEcef(e.latitude, e.longitude, e.altitude, x, y, z);
  // The east unit vector in earth-centred axes is (-sin lon, cos lon, 0); at longitude 121.53 and
  // 10 m/s the two components come to about -68 and -42.
  const double lon = e.longitude * kPi / 180.0;
  // Velocity due east in earth-centred axes, in 1/8 m/s.
  const double vx = -std::sin(lon) * e.speedMps * 8.0;
  const double vy = std::cos(lon) * e.speedMps * 8.0;
  uint32_t week, tow;
  GpsTimeOf(e.utcMs, week, tow);
  SiRFPayloadWriter w;
  w.U8(2);
  w.S32(static_cast<int32_t>(std::lround(x)));
  w.S32(static_cast<int32_t>(std::lround(y)));
  w.S32(static_cast<int32_t>(std::lround(z)));
  w.S16(static_cast<int16_t>(std::lround(vx)));
  w.S16(static_cast<int16_t>(std::lround(vy)));
  w.S16(0);
  w.U8(0x04);                                               // Mode1: four or more satellites
  w.U8(static_cast<uint8_t>(std::lround(e.hdop * 5.0)));    // HDOP in 1/5
  w.U8(0x02);                                               // Mode2: fix valid
  w.U16(static_cast<uint16_t>(week % 1024));
  // Time of week in 1/100 s.
  w.U32(tow / 10);
  std::vector<uint8_t> used;
  for (const SimSatellite& s : e.satellites) {
    // At most twelve used PRNs; the remaining slots are written as 0.
    if (s.used && used.size() < 12) used.push_back(s.prn);
  }
  w.U8(static_cast<uint8_t>(used.size()));
  for (size_t i = 0; i < 12; ++i) w.U8(i < used.size() ? used[i] : 0);
  return w.bytes();
}

std::vector<uint8_t> SirfTracker(const SimEpoch& e) {
  uint32_t week, tow;
  GpsTimeOf(e.utcMs, week, tow);
  SiRFPayloadWriter w;
  w.U8(4);
  w.U16(static_cast<uint16_t>(week % 1024));
  w.U32(tow / 10);
  w.U8(12);
  // Always twelve channels of 15 bytes each; channels beyond the satellites are zero.
  for (size_t ch = 0; ch < 12; ++ch) {
    if (ch < e.satellites.size()) {
      const SimSatellite& s = e.satellites[ch];
      w.U8(s.prn);
      // Azimuth is scaled to 240 steps a turn and elevation to half degrees; the ten C/N0 bytes
      // alternate cno and cno+1.
      w.U8(static_cast<uint8_t>(std::lround(s.azimuth * 2.0 / 3.0) % 240));
      w.U8(static_cast<uint8_t>(std::lround(s.elevation * 2.0)));
      w.U16(s.used ? 0x00BF : 0x003F);
      for (int k = 0; k < 10; ++k) w.U8(static_cast<uint8_t>(s.cno + (k % 2)));
    } else {
      for (int k = 0; k < 15; ++k) w.U8(0);
    }
  }
  return w.bytes();
}

std::vector<uint8_t> SirfClockStatus(const SimEpoch& e) {
  uint32_t week, tow;
  GpsTimeOf(e.utcMs, week, tow);
  SiRFPayloadWriter w;
  w.U8(7);
  w.U16(static_cast<uint16_t>(week % 1024));
  w.U32(tow / 10);
  w.U8(static_cast<uint8_t>(UsedCount(e)));
  w.S32(94315);         // clock drift, Hz
  w.U32(101000);        // clock bias, ns
  w.U32(tow);           // estimated GPS time, ms
  return w.bytes();
}
