#include "protocols/SiRFFrame.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(SiRFFrame, WorkedExamples) {
  EXPECT_EQ(BuildSiRFFrame(Bytes{0x84, 0x00}), (Bytes{0xA0, 0xA2, 0x00, 0x02, 0x84, 0x00, 0x00, 0x84, 0xB0, 0xB3}));
  EXPECT_EQ(BuildSiRFFrame(Bytes{0x86, 0x00, 0x00, 0x96, 0x00, 0x08, 0x01, 0x00, 0x00}),
            (Bytes{0xA0, 0xA2, 0x00, 0x09, 0x86, 0x00, 0x00, 0x96, 0x00, 0x08, 0x01, 0x00, 0x00, 0x01, 0x25,
                   0xB0, 0xB3}));
  Bytes big(300, 0xFF);
  Bytes frame = BuildSiRFFrame(big);
  ASSERT_EQ(frame.size(), 308u);
  EXPECT_EQ(frame[2], 0x01);
  EXPECT_EQ(frame[3], 0x2C);
  EXPECT_EQ(frame[304], 0x2A);
  EXPECT_EQ(frame[305], 0xD4);
  EXPECT_TRUE(SiRFFrameIsGood(frame.data(), frame.size()));
}

TEST(SiRFFrame, BadFramesAreRefused) {
  Bytes frame = BuildSiRFFrame(Bytes{0x84, 0x00});
  Bytes badSum = frame;
  badSum[6] |= 0x80;
  Bytes badEnd = frame;
  badEnd[9] = 0xB2;
  EXPECT_FALSE(SiRFFrameIsGood(badSum.data(), badSum.size()));
  EXPECT_FALSE(SiRFFrameIsGood(badEnd.data(), badEnd.size()));
  EXPECT_FALSE(SiRFFrameIsGood(frame.data(), frame.size() - 1));
  EXPECT_THROW(BuildSiRFFrame(Bytes{}), std::length_error);
}

}  // namespace
