// The two wire checksums at their edges. Both programs' decoders and command builders use these
// functions, so what is pinned here holds for every sentence and frame either program reads or
// writes.
#include "platform/WireChecksums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(WireChecksums, NMEAIsTheXorOfTheBody) {
  struct Case {
    const char* name;
    std::string body;
    uint8_t checksum;
  } cases[] = {
      {"empty sentence", "", 0x00},
      {"one character", "A", 0x41},
      {"pairs cancel out", "PSRF103PSRF103", 0x00},
      {"desktop rate command", "PSRF103,02,00,05,01", 0x23},
      {"handheld rate command", "PSRF103,3,0,5,1", 0x22},
      {"receiver sentence", "GPGLL,,,,,,V", 0x06},
      {"bytes from 0x80 on", std::string("\x80\xFF", 2), 0x7F},
      // The longest sentence a decoder takes (1024 bytes from "$" to the line feed): the XOR of
      // 1019 characters, an odd number of 'z' and nothing else.
      {"longest sentence", std::string(1019, 'z'), 'z'},
  };
  for (const Case& c : cases) EXPECT_EQ(NMEAChecksum(c.body), c.checksum) << c.name;
}

TEST(WireChecksums, SiRFKeepsTheLowFifteenBitsOfThePayloadSum) {
  // A payload of n bytes of 0xFF, then one byte that brings the sum to the value wanted.
  const auto summingTo = [](uint32_t sum) {
    std::vector<uint8_t> p(sum / 0xFF, 0xFF);
    p.push_back(static_cast<uint8_t>(sum % 0xFF));
    return p;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> payload;
    uint16_t checksum;
  } cases[] = {
      {"empty payload", {}, 0x0000},
      {"one byte", {0x84}, 0x0084},
      {"worked example, message 134", {0x86, 0x00, 0x00, 0x96, 0x00, 0x08, 0x01, 0x00, 0x00}, 0x0125},
      {"sum 0x7FFF", summingTo(0x7FFF), 0x7FFF},
      {"sum 0x8000", summingTo(0x8000), 0x0000},
      {"sum 0x8001", summingTo(0x8001), 0x0001},
      {"sum 0xFFFF", summingTo(0xFFFF), 0x7FFF},
      {"sum 0x10000", summingTo(0x10000), 0x0000},
      {"300 bytes of 0xFF", std::vector<uint8_t>(300, 0xFF), 0x2AD4},
      // The longest payload a decoder takes (a 2048-byte frame), and the longest a 16-bit length can
      // announce: 65535 x 255 = 0xFEFF01 must not overflow on the way.
      {"longest frame taken", std::vector<uint8_t>(2040, 0xFF), 0x7008},
      {"longest length", std::vector<uint8_t>(65535, 0xFF), 0x7F01},
  };
  for (const Case& c : cases) EXPECT_EQ(SiRFChecksum(c.payload.data(), c.payload.size()), c.checksum) << c.name;
}

}  // namespace
