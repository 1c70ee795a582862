// The parsers on real receiver captures: the positions and satellites they report agree with an independent
// decoder's reference (.chk), and what they report does not depend on how the bytes are chunked.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ParserRecorder.h"
#include "common/Fixtures.h"
#include "handheld/core/NmeaParser.h"
#include "handheld/core/SirfParser.h"

using namespace handheld;
using Bytes = std::vector<uint8_t>;
using Events = std::vector<std::string>;

namespace {

// The number after "key": in a .chk JSON line.
std::optional<double> JsonNumber(const std::string& line, const std::string& key) {
  const std::string k = "\"" + key + "\":";
  size_t at = line.find(k);
  if (at == std::string::npos) return std::nullopt;
  const char* p = line.data() + at + k.size();
  double v = 0;
  auto res = std::from_chars(p, line.data() + line.size(), v);
  if (res.ec != std::errc()) return std::nullopt;
  return v;
}

struct LatLon {
  double lat, lon;
};

std::vector<LatLon> ChkPositions(const std::string& name) {
  std::vector<LatLon> out;
  for (const std::string& line : testutil::ReadChkLines(name)) {
    if (line.find("\"class\":\"TPV\"") == std::string::npos) continue;
    auto lat = JsonNumber(line, "lat");
    auto lon = JsonNumber(line, "lon");
    if (lat && lon) out.push_back({*lat, *lon});
  }
  return out;
}

// ddmm.mmmm with its hemisphere letter, as degrees.
double Degrees(double sent, char hemisphere) {
  double whole = std::floor(sent / 100);
  double deg = whole + (sent - whole * 100) / 60;
  return hemisphere == 'S' || hemisphere == 'W' ? -deg : deg;
}

// Feeds the bytes `chunk` at a time, decoding after each chunk as the reader thread does.
template <typename Parser>
void Replay(Parser& parser, const Bytes& bytes, size_t chunk) {
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    const size_t n = std::min(chunk, bytes.size() - at);
    ASSERT_TRUE(parser.AddData(bytes.data() + at, n)) << "chunk dropped at " << at;
    parser.Decode();
  }
}

// Everything but the failure reports, whose number depends on how noise is cut into chunks.
Events WithoutFail(const Events& events) {
  Events out;
  for (const auto& e : events)
    if (e != "Fail") out.push_back(e);
  return out;
}

// The reader's largest chunk first: the others are compared with it.
struct SkySatellite {
  double prn, az, el, ss;
  bool used;
};

// The satellite lists of the reference's SKY lines, one list per line that has one (a satellite
// without a signal has no "ss").
std::vector<std::vector<SkySatellite>> ChkSkies(const std::string& name) {
  std::vector<std::vector<SkySatellite>> out;
  for (const std::string& line : testutil::ReadChkLines(name)) {
    if (line.find("\"satellites\":") == std::string::npos) continue;
    std::vector<SkySatellite> sky;
    for (size_t at = line.find("{\"PRN\":"); at != std::string::npos; at = line.find("{\"PRN\":", at + 1)) {
      const std::string one = line.substr(at, line.find('}', at) - at);
      sky.push_back({JsonNumber(one, "PRN").value_or(-1), JsonNumber(one, "az").value_or(-1),
                     JsonNumber(one, "el").value_or(-1), JsonNumber(one, "ss").value_or(0),
                     one.find("\"used\":true") != std::string::npos});
    }
    out.push_back(sky);
  }
  return out;
}

const size_t kChunks[] = {2047, 1, 2, 7, 64, 333, 1000};

class NmeaCapture : public ::testing::TestWithParam<const char*> {};
class SirfCapture : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(NmeaCapture, RecordsAgreeWithTheReferenceWhateverTheChunking) {
  TRELVISOR_REQUIRE_FIXTURE(raw, GetParam());
  const Bytes bytes = testutil::WithCrLf(raw);
  const std::vector<LatLon> reference = ChkPositions(std::string(GetParam()) + ".chk");
  ASSERT_FALSE(reference.empty());

  Events first;
  for (size_t chunk : kChunks) {
    NmeaParser parser;
    testutil::NmeaRecorder rec(parser);
    Replay(parser, bytes, chunk);

    std::vector<LatLon> ours;
    for (const auto& g : rec.gga)
      if (g.fixQuality != 0) ours.push_back({Degrees(g.latitude, g.ns), Degrees(g.longitude, g.ew)});
    for (const auto& r : rec.rmc)
      if (r.status == 'A') ours.push_back({Degrees(r.latitude, r.ns), Degrees(r.longitude, r.ew)});
    ASSERT_FALSE(ours.empty());
    auto near = [](const LatLon& a, const LatLon& b) {
      return std::fabs(a.lat - b.lat) < 1e-6 && std::fabs(a.lon - b.lon) < 1e-6;
    };
    for (const auto& p : ours) {
      bool found = false;
      for (const auto& r : reference) found = found || near(p, r);
      EXPECT_TRUE(found) << "position " << p.lat << " " << p.lon << " not in the reference";
    }
    for (const auto& r : reference) {
      bool found = false;
      for (const auto& p : ours) found = found || near(p, r);
      EXPECT_TRUE(found) << "reference " << r.lat << " " << r.lon << " not reported";
    }

    // Each GSV group lists the reference's satellites in order, those on the horizon included, and
    // marks as used those of the last GSA.
    const auto skies = ChkSkies(std::string(GetParam()) + ".chk");
    ASSERT_EQ(rec.gsv.size(), skies.size());
    for (size_t i = 0; i < skies.size(); ++i) {
      ASSERT_LE(skies[i].size(), 12u);
      for (size_t k = 0; k < 12; ++k) {
        const GsvSatellite& ours = rec.gsv[i].satellites[k];
        if (k >= skies[i].size()) {
          EXPECT_EQ(ours.prn, 0) << "group " << i << " entry " << k;
          continue;
        }
        const SkySatellite& ref = skies[i][k];
        EXPECT_EQ(ours.prn, ref.prn) << "group " << i << " entry " << k;
        EXPECT_EQ(ours.azimuth, ref.az) << "group " << i << " entry " << k;
        EXPECT_EQ(ours.elevation, ref.el) << "group " << i << " entry " << k;
        EXPECT_EQ(ours.snr, ref.ss) << "group " << i << " entry " << k;
        EXPECT_EQ(ours.status == ssUsed, ref.used) << "group " << i << " entry " << k;
      }
    }

    if (chunk == kChunks[0]) {
      first = WithoutFail(rec.events);
      EXPECT_GT(rec.gsv.size(), 0u);
      EXPECT_GT(rec.gsa.size(), 0u);
    } else {
      EXPECT_EQ(WithoutFail(rec.events), first) << "chunk " << chunk;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Captures, NmeaCapture, ::testing::Values("gpslim236.log", "bu353s4.log"));

TEST_P(SirfCapture, RecordsAgreeWithTheReferenceWhateverTheChunking) {
  TRELVISOR_REQUIRE_FIXTURE(bytes, GetParam());
  struct Xyz {
    double x, y, z;
    bool operator==(const Xyz&) const = default;
  };
  std::vector<Xyz> reference;
  for (const std::string& line : testutil::ReadChkLines(std::string(GetParam()) + ".chk")) {
    auto x = JsonNumber(line, "ecefx");
    auto y = JsonNumber(line, "ecefy");
    auto z = JsonNumber(line, "ecefz");
    if (x && y && z) reference.push_back({*x, *y, *z});
  }

  Events first;
  for (size_t chunk : kChunks) {
    SirfParser parser;
    testutil::SirfRecorder rec(parser);
    Replay(parser, bytes, chunk);

    // The reference lists the message 2 positions (a fix) in order, straight from the record.
    std::vector<Xyz> ours;
    for (const auto& n : rec.nav)
      if (n.x != 0 || n.y != 0 || n.z != 0) ours.push_back({double(n.x), double(n.y), double(n.z)});
    EXPECT_EQ(ours, reference) << "chunk " << chunk;

    // Message 4: every satellite of the reference is on a channel with the same azimuth and
    // elevation, and its mean signal truncated.
    const auto skies = ChkSkies(std::string(GetParam()) + ".chk");
    if (!skies.empty()) {
      ASSERT_EQ(rec.tracker.size(), skies.size());
      for (size_t i = 0; i < skies.size(); ++i) {
        for (const SkySatellite& sat : skies[i]) {
          const TrackerChannel* ch = nullptr;
          for (const auto& c : rec.tracker[i].channel)
            if (c.prn == sat.prn) ch = &c;
          ASSERT_NE(ch, nullptr) << "PRN " << sat.prn << " in tracker message " << i;
          EXPECT_EQ(ch->azimuth, sat.az) << "PRN " << sat.prn;
          EXPECT_EQ(ch->elevation, sat.el) << "PRN " << sat.prn;
          EXPECT_LT(std::fabs(ch->averageCno - sat.ss), 1.0) << "PRN " << sat.prn;
        }
      }
    }

    if (chunk == kChunks[0]) {
      first = WithoutFail(rec.events);
      EXPECT_FALSE(rec.tracker.empty());
    } else {
      EXPECT_EQ(WithoutFail(rec.events), first) << "chunk " << chunk;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Captures, SirfCapture, ::testing::Values("bu303-moving.log", "bu303-nofix.log"));
