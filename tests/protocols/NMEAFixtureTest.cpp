// Real receiver captures through the NMEA component, against the positions an independent decoder
// found in the same bytes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include "NMEARecorder.h"
#include "common/Fixtures.h"

namespace {

struct LatLon {
  double lat, lon;
};

// "ddmm.mmmm" (or "dddmm.mmmm") with its hemisphere, in degrees.
double Degrees(double ddmm, char hemisphere) {
  // Worked example: 2503.1234 gives floor(25.031234) = 25 degrees, plus 3.1234 minutes / 60, about
  // 25.052057.
  const double degrees = std::floor(ddmm / 100);
  const double value = degrees + (ddmm - degrees * 100) / 60;
  return hemisphere == 'S' || hemisphere == 'W' ? -value : value;
}

// Looks for "key": in a JSON text line; the offset of key.size() + 3 steps over the two quotes and
// the colon. It fails when the key is missing or no number starts right after the colon, for
// example with a space or a quoted value.
bool NumberAfter(const std::string& line, const std::string& key, double& value) {
  const size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return false;
  const char* begin = line.data() + at + key.size() + 3;
  return std::from_chars(begin, line.data() + line.size(), value).ec == std::errc();
}

// Only TPV lines that carry both lat and lon become references, so lines without a position add
// nothing.
std::vector<LatLon> ReferencePositions(const std::string& name) {
  std::vector<LatLon> positions;
  for (const std::string& line : testutil::ReadChkLines(name + ".chk")) {
    LatLon p;
    if (line.find("\"class\":\"TPV\"") != std::string::npos && NumberAfter(line, "lat", p.lat) &&
        NumberAfter(line, "lon", p.lon))
      positions.push_back(p);
  }
  return positions;
}

// Each match counts only when a line feed comes before it; the scan resumes one byte past the
// match.
size_t CountLines(const std::vector<uint8_t>& bytes, const std::string& prefix) {
  const std::string text(bytes.begin(), bytes.end());
  size_t count = 0;
  for (size_t at = 0; (at = text.find("\n" + prefix, at)) != std::string::npos; ++at) ++count;
  return count;
}

class NMEACapture : public ::testing::TestWithParam<const char*> {};

// Feeds the whole capture as one chunk, then checks three things: there is one GGA or RMC event
// per such line, the line raises no ProtocolFail, and each decoded position is within 1e-6 degrees
// of some reference position. Order is not compared.
TEST_P(NMEACapture, EveryPositionMatchesTheReference) {
  const std::string name = GetParam();
  TRELVISOR_REQUIRE_FIXTURE(raw, name);
  const std::vector<LatLon> reference = ReferencePositions(name);
  ASSERT_FALSE(reference.empty());

  testutil::NMEARecorder r;
  const std::vector<uint8_t> bytes = testutil::WithCrLf(raw);
  r.Feed(std::string(bytes.begin(), bytes.end()));

  // The counts come from the capture before WithCrLf. Because of how CountLines works, these are
  // the GGA and RMC lines that follow a line feed.
  EXPECT_EQ(r.gga.size(), CountLines(raw, "$GPGGA"));
  EXPECT_EQ(r.rmc.size(), CountLines(raw, "$GPRMC"));
  EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "ProtocolFail"), 0);

  std::vector<LatLon> decoded;
  // Positions from GGA and RMC are converted the same way, with the NS and EW letters giving the
  // sign.
  for (const TGGAMsg& m : r.gga) decoded.push_back({Degrees(m.Latitude, m.NS), Degrees(m.Longitude, m.EW)});
  for (const TRMCMsg& m : r.rmc) decoded.push_back({Degrees(m.Latitude, m.NS), Degrees(m.Longitude, m.EW)});
  for (const LatLon& p : decoded) {
    const bool found = std::any_of(reference.begin(), reference.end(), [&](const LatLon& q) {
      return std::abs(q.lat - p.lat) < 1e-6 && std::abs(q.lon - p.lon) < 1e-6;
    });
    EXPECT_TRUE(found) << name << ": " << p.lat << ", " << p.lon;
  }
}

// Test names take the file name up to its first dot, for example "gpslim236.log" becomes
// "gpslim236".
INSTANTIATE_TEST_SUITE_P(Captures, NMEACapture, ::testing::Values("gpslim236.log", "bu353s4.log"),
                         [](const auto& info) {
                           std::string n = info.param;
                           return n.substr(0, n.find('.'));
                         });

// Both receivers send RMC with the NMEA 2.3 mode field.
TEST(NMEACapture, RMCWithModeFieldCarriesDateSpeedAndCourse) {
  TRELVISOR_REQUIRE_FIXTURE(raw, "bu353s4.log");
  testutil::NMEARecorder r;
  const std::vector<uint8_t> bytes = testutil::WithCrLf(raw);
  r.Feed(std::string(bytes.begin(), bytes.end()));
  ASSERT_FALSE(r.rmc.empty());
  // $GPRMC,030719.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,A*7D
  const TRMCMsg& first = r.rmc.front();
  // For the sentence shown above, the date 311214 reads day 31, month 12, two-digit year 14, and
  // the time 030719.000 reads 3 h 7 min 19.0 s.
  EXPECT_EQ(first.Date.Day, 31);
  EXPECT_EQ(first.Date.Month, 12);
  EXPECT_EQ(first.Date.Year, 14);
  EXPECT_DOUBLE_EQ(first.SpeedKnots, 0.69);
  EXPECT_DOUBLE_EQ(first.Course, 181.39);
  EXPECT_EQ(first.UTCTime.Hour, 3);
  EXPECT_EQ(first.UTCTime.Minute, 7);
  EXPECT_DOUBLE_EQ(first.UTCTime.Second, 19.0);
  // The same capture also has to yield GSV and GSA messages.
  EXPECT_FALSE(r.gsv.empty());
  EXPECT_FALSE(r.gsa.empty());
}

}  // namespace
