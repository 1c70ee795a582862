/*
 * Checks the reader's big-endian signed and unsigned fields and its bounds, where a four-byte read
 * at offset 4 of 7 throws, and checks that the writer uses the same order.
 */
#include "protocols/SiRFPayload.h"

#include <gtest/gtest.h>

TEST(SiRFPayload, BigEndianFieldsAndBounds) {
  const uint8_t p[] = {0x02, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01};
  SiRFPayload r(p, sizeof p);
  EXPECT_EQ(r.U8(0), 2);
  EXPECT_EQ(r.S16(1), -2);
  EXPECT_EQ(r.U16(1), 0xFFFE);
  EXPECT_EQ(r.S32(3), INT32_MIN + 1);
  EXPECT_THROW(r.U32(4), std::out_of_range);
  EXPECT_TRUE(r.has(7, 0));
  EXPECT_FALSE(r.has(8, 0));

  SiRFPayloadWriter w;
  w.U8(0x86);
  w.S16(-2);
  w.U32(38400);
  EXPECT_EQ(w.bytes(), (std::vector<uint8_t>{0x86, 0xFF, 0xFE, 0x00, 0x00, 0x96, 0x00}));
}
