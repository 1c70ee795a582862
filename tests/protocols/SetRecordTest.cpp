/*
 * Exercises TSetRecord and the protocol name helpers. StrToProtocol matches whole names without
 * regard to case and maps anything else, even with a trailing space, to gpAutoDetect;
 * ProtocolToStr gives the spelling that maps back. A fresh TSetRecord holds gpAutoProtocol with
 * sounds on, and LoadFormValues replaces both. SetProtocol stores first and then fires
 * OnProtocolChange on every write, repeated values included.
 */
#include <gtest/gtest.h>

#include <vector>

#include "protocols/SetRecord.h"

namespace {

TEST(SetRecord, StrToProtocol) {
  struct Case {
    const char* text;
    TGPSProtocol value;
  };
  const Case cases[] = {
      {"NMEA", gpNMEA},       {"nmea", gpNMEA},           {"NmEa", gpNMEA},
      {"AUTO", gpAutoDetect}, {"autoprotocol", gpAutoProtocol}, {"binary", gpBINARY},
      {"sirf", gpSiRF},       {"ascii", gpASCII},
      // Anything else falls back to the baud-rate search.
      {"", gpAutoDetect},     {"xyz", gpAutoDetect},      {"Auto ", gpAutoDetect},
      {"NMEA0183", gpAutoDetect},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToProtocol(c.text), c.value) << c.text;
}

TEST(SetRecord, ProtocolTextsRoundTrip) {
  // Indexed by the enum value, so the order must follow TGPSProtocol from gpSiRF, which must be 0,
  // through gpAutoProtocol.
  const char* texts[] = {"SiRF", "NMEA", "ASCII", "Binary", "Auto", "AutoProtocol"};
  for (int v = gpSiRF; v <= gpAutoProtocol; ++v) {
    const auto p = static_cast<TGPSProtocol>(v);
    EXPECT_EQ(ProtocolToStr(p), texts[v]);
    EXPECT_EQ(StrToProtocol(ProtocolToStr(p)), p);
  }
  // One past gpAutoProtocol has no name and yields an empty text.
  EXPECT_EQ(ProtocolToStr(static_cast<TGPSProtocol>(6)), "");
}

TEST(SetRecord, ProtocolChangeFiresOnEveryWrite) {
  TSetRecord sr;
  EXPECT_EQ(sr.Protocol(), gpAutoProtocol);
  EXPECT_TRUE(sr.MsgSounds);
  sr.LoadFormValues();
  EXPECT_EQ(sr.Protocol(), gpSiRF);
  EXPECT_FALSE(sr.MsgSounds);

  std::vector<TGPSProtocol> seen;
  sr.OnProtocolChange = [&](TSetRecord* sender, TGPSProtocol value) {
    EXPECT_EQ(sender, &sr);
    EXPECT_EQ(sender->Protocol(), value);  // stored before the event
    seen.push_back(value);
  };
  sr.SetProtocol(gpNMEA);
  sr.SetProtocol(gpNMEA);
  EXPECT_EQ(seen, (std::vector<TGPSProtocol>{gpNMEA, gpNMEA}));
}

TEST(SetRecord, IsSVUsed) {
  TSetRecord sr;
  // With nothing loaded every id, 0 included, reports unused.
  for (int id = 0; id < 256; ++id) EXPECT_FALSE(sr.IsSVUsed(static_cast<uint8_t>(id)));

  sr.FNavigation.SVCount = 3;
  sr.FNavigation.PRN = {5, 9, 17, 12};  // the fourth entry is beyond the count
  EXPECT_TRUE(sr.IsSVUsed(5));
  EXPECT_TRUE(sr.IsSVUsed(17));
  EXPECT_FALSE(sr.IsSVUsed(12));
  EXPECT_FALSE(sr.IsSVUsed(0));

  // A count above twelve looks at the twelve entries only.
  sr.FNavigation.SVCount = 200;
  // Only PRN 32 sits in the last of the twelve entries, so finding it shows the search reaches the
  // end of the list.
  sr.FNavigation.PRN = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 32};
  EXPECT_TRUE(sr.IsSVUsed(32));
  // 33 is in none of the entries, so a SVCount of 200 cannot make it count as used.
  EXPECT_FALSE(sr.IsSVUsed(0 + 33));
}

}  // namespace
