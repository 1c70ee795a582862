#include "protocols/SiRFFrame.h"

#include <gtest/gtest.h>

#include "common/SirfFrame.h"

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

// Frames written out byte for byte, built by the program's builder and by the tests' own: a frame
// as a receiver sent it, and one whose payload sum passes 15 bits.
TEST(SiRFFrame, WrittenOutFramesAreBuiltByteForByte) {
  // Message 2 (navigation data) from the BU-303 capture (bu303-moving.log, bytes 333 to 381), as
  // the receiver put it on the line: its checksum 0x07D3 is the receiver's own.
  const Bytes captured = {0xA0, 0xA2, 0x00, 0x29, 0x02, 0x00, 0x42, 0x8A, 0xF9, 0x00, 0x08, 0xD7, 0x17,
                          0x00, 0x46, 0x42, 0x8E, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x04, 0x0C, 0x02,
                          0x01, 0x2E, 0x02, 0x5F, 0x74, 0xB4, 0x05, 0x08, 0x0A, 0x04, 0x02, 0x1B, 0x00,
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0xD3, 0xB0, 0xB3};
  // 129 bytes of 0xFF: length 0x0081; sum 129 x 255 = 32895 = 0x807F, whose low 15 bits are 0x007F.
  Bytes long129 = {0xA0, 0xA2, 0x00, 0x81};
  long129.insert(long129.end(), 129, 0xFF);
  long129.insert(long129.end(), {0x00, 0x7F, 0xB0, 0xB3});
  for (const Bytes& frame : {captured, long129}) {
    const Bytes payload(frame.begin() + 4, frame.end() - 4);
    EXPECT_EQ(BuildSiRFFrame(payload), frame);
    EXPECT_EQ(testutil::SirfFrame(payload), frame);
    EXPECT_TRUE(SiRFFrameIsGood(frame.data(), frame.size()));
  }
}

}  // namespace
