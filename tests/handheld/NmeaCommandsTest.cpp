/*
 * Checks each PSRF command builder against an exact literal. Each literal is a dollar sign, the
 * address, the fields in argument order separated by commas, an asterisk, two lowercase hex
 * checksum digits and CR LF. Negative fields are written in plain decimal with a leading minus.
 */
#include <gtest/gtest.h>

#include <string>

#include "handheld/core/NmeaCommands.h"

using namespace handheld;

// The test compares whole strings, so a change in field order, sign handling or checksum digit
// case shows up here as a byte difference.
TEST(NmeaCommands, SentencesByteExact) {
  struct Case {
    std::string built;
    std::string expected;
  } cases[] = {
      {BuildPSRF103({3, 0, 5, 1}), "$PSRF103,3,0,5,1*22\r\n"},
      {BuildPSRF103({0, 0, 0, 1}), "$PSRF103,0,0,0,1*24\r\n"},
      {BuildPSRF103({9, 0, 0, 1}), "$PSRF103,9,0,0,1*2d\r\n"},
      {BuildPSRF103({3, 0, 44, 1}), "$PSRF103,3,0,44,1*17\r\n"},
      {BuildPSRF100({1, 9600, 8, 1, 0}), "$PSRF100,1,9600,8,1,0*0d\r\n"},
      {BuildPSRF100({1, 4800, 8, 1, 0}), "$PSRF100,1,4800,8,1,0*0e\r\n"},
      {BuildPSRF100({1, 57600, 8, 1, 0}), "$PSRF100,1,57600,8,1,0*36\r\n"},
      {BuildPSRF100({0, 38400, 8, 1, 0}), "$PSRF100,0,38400,8,1,0*3c\r\n"},
      {BuildPSRF100({0, 4800, 8, 1, 0}), "$PSRF100,0,4800,8,1,0*0f\r\n"},
      {BuildPSRF101({0, 0, 0, 96000, 0, 0, 12, 4}), "$PSRF101,0,0,0,96000,0,0,12,4*1f\r\n"},
      {BuildPSRF101({0, 0, 0, 96000, 0, 0, 12, 52}), "$PSRF101,0,0,0,96000,0,0,12,52*2c\r\n"},
      {BuildPSRF101({0, 0, 0, 96000, 0, 0, 12, 56}), "$PSRF101,0,0,0,96000,0,0,12,56*28\r\n"},
      {BuildPSRF101({0, 0, 0, 96000, 0, 0, 12, 8}), "$PSRF101,0,0,0,96000,0,0,12,8*13\r\n"},
      {BuildPSRF101({0, 0, 0, 96000, 0, 0, 12, 0}), "$PSRF101,0,0,0,96000,0,0,12,0*1b\r\n"},
      {BuildPSRF101({0, 0, 0, 96000, 0, 0, 12, 2}), "$PSRF101,0,0,0,96000,0,0,12,2*19\r\n"},
      {BuildPSRF101({-2712345, -4305678, 3856789, 96000, 0, 0, 12, 4}),
       "$PSRF101,-2712345,-4305678,3856789,96000,0,0,12,4*1e\r\n"},
      {BuildPSRF102({9600, 8, 1, 0}), "$PSRF102,9600,8,1,0*12\r\n"},
      {BuildPSRF104({0, 0, 0, 0, 0, 0, 12, 4}), "$PSRF104,0,0,0,0,0,0,12,4*15\r\n"},
      {BuildPSRF105(1), "$PSRF105,1*3e\r\n"},
      {BuildPSRF105(0), "$PSRF105,0*3f\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(NmeaCommands, NmeaPageDefaultsAndTheLongestSentence) {
  // The rates are indexed by message number 0 to 9. The loop builds one PSRF103 per number, so
  // every number in that range is checked with its own checksum.
  const uint8_t rates[10] = {1, 0, 5, 5, 1, 1, 0, 0, 0, 0};
  const char* expected[10] = {"$PSRF103,0,0,1,1*25", "$PSRF103,1,0,0,1*25", "$PSRF103,2,0,5,1*23",
                              "$PSRF103,3,0,5,1*22", "$PSRF103,4,0,1,1*21", "$PSRF103,5,0,1,1*20",
                              "$PSRF103,6,0,0,1*22", "$PSRF103,7,0,0,1*23", "$PSRF103,8,0,0,1*2c",
                              "$PSRF103,9,0,0,1*2d"};
  for (uint8_t k = 0; k < 10; ++k)
    EXPECT_EQ(BuildPSRF103({k, 0, rates[k], 1}), std::string(expected[k]) + "\r\n");

  // INT32_MIN has the longest decimal text an int32_t can have: eleven characters with its minus
  // sign.
  const int32_t m = INT32_MIN;
  std::string longest = BuildPSRF104({m, m, m, m, m, m, 255, 255});
  EXPECT_EQ(longest.substr(0, 20), "$PSRF104,-2147483648");
  // Traced: 8 for "$PSRF104", six fields of 12 (a comma plus eleven characters), 8 for ",255,255",
  // 1 for the asterisk, 2 checksum digits and 2 for CR LF, giving 93.
  EXPECT_EQ(longest.size(), 8 + 6 * 12 + 8 + 1 + 2 + 2u);  // well inside any buffer
}
