/*
 * Checks that each SiRF status message decoder turns a payload, whose first byte is the message
 * ID, into its record. Multi-byte fields are read big-endian, fixed-width text stops at its first
 * zero, and a counted list is refused when its count runs past the payload. Error reports are
 * expanded into the receiver's texts by FormatErrorText. Payloads are built either as literal byte
 * lists or with SiRFPayloadWriter, and each decoded record is compared whole against an expected
 * value.
 */
#include "protocols/SiRFStatusMessages.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "common/RecordPrinter.h"
#include "protocols/SiRFPayload.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every field gets an extreme or distinctive value (the INT16 minimum, both INT32 bounds, 65535),
// so a byte-order or sign mistake in any one field shows up in the whole-record comparison.
TEST(SiRFStatusMessages, RawTrackerFieldsAreConvertedFromBigEndian) {
  SiRFPayloadWriter w;
  w.U8(5);
  w.S32(-2);          // Channel
  w.S16(17);          // SVID
  w.S16(-32768);      // State
  w.S32(0x12345678);  // BitNumber
  w.S16(999);         // MillisecondNumber
  w.S16(-1023);       // ChipNumber
  w.S32(-100000);     // CodePhase
  w.S32(2500000);     // CarrierDoppler
  w.S32(INT32_MIN);   // MeasureTimetag
  w.S32(INT32_MAX);   // DeltaCarrierPhase
  w.S16(300);         // SearchCount
  // Ten C/N0 bytes, 40 to 49, so each must land in its own slot of CNo in order.
  for (uint8_t c = 40; c < 50; ++c) w.U8(c);
  w.U8(7);       // PowerBadCount
  w.U8(250);     // PhaseBadCount
  w.U16(65535);  // DeltaCarInterval
  w.U16(0x0102); // CorrelationInterval
  // 1 ID byte + 4 + 2 + 2 + 4 + 2 + 2 + 4 + 4 + 4 + 4 + 2 + 10 C/N0 bytes + 1 + 1 + 2 + 2 = 51;
  // checking this first keeps a writer mistake from looking like a decoder one.
  ASSERT_EQ(w.bytes().size(), 51u);

  TRawTrackerDataMsg m;
  ASSERT_TRUE(DecodeRawTrackerData(w.bytes().data(), w.bytes().size(), m));
  const TRawTrackerDataMsg expected{
      .MID = 5, .Channel = -2, .SVID = 17, .State = -32768, .BitNumber = 0x12345678,
      .MillisecondNumber = 999, .ChipNumber = -1023, .CodePhase = -100000, .CarrierDoppler = 2500000,
      .MeasureTimetag = INT32_MIN, .DeltaCarrierPhase = INT32_MAX, .SearchCount = 300,
      .CNo = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49}, .PowerBadCount = 7, .PhaseBadCount = 250,
      .DeltaCarInterval = 65535, .CorrelationInterval = 0x0102};
  EXPECT_EQ(m, expected);
}

TEST(SiRFStatusMessages, SoftwareVersionTextStopsAtFirstZero) {
  // Builds ID byte 6, then the text, then zero padding up to 21 bytes in all (so the text field
  // spans offsets 1 to 20), then the extra trailing bytes.
  auto payload = [](const std::string& text, size_t extra) {
    Bytes p{6};
    p.insert(p.end(), text.begin(), text.end());
    p.resize(21, 0);
    p.insert(p.end(), extra, 'Z');  // bytes after offset 20 are not part of the text
    return p;
  };
  // In the second case all 20 text bytes are used with no zero, so the text must end at the
  // field's end and not run into the three trailing 'Z' bytes. In the fourth case an embedded zero
  // cuts the text to "AB".
  const struct {
    Bytes payload;
    std::string expected;
  } cases[] = {
      {payload("ABC 1.2.3", 0), "ABC 1.2.3"},
      {payload("GSW2.2.0 0123456789X", 3), "GSW2.2.0 0123456789X"},
      {payload("", 0), ""},
      {payload(std::string("AB\0CD", 5), 0), "AB"},
  };
  for (const auto& c : cases) {
    // Starts non-empty, so the empty-text case shows the decoder overwrites the target.
    std::string v = "old";
    ASSERT_TRUE(DecodeSoftwareVersion(c.payload.data(), c.payload.size(), v));
    EXPECT_EQ(v, c.expected);
  }
}

// ID 8, channel 3, SVID 21, then 40 bytes 0xA0 to 0xC7 that must come out as ten 4-byte words,
// each keeping its bytes in arrival order.
TEST(SiRFStatusMessages, FiftyBpsWordsKeepWireOrder) {
  Bytes p{8, 3, 21};
  for (uint8_t i = 0; i < 40; ++i) p.push_back(static_cast<uint8_t>(0xA0 + i));
  T50BPSDataMsg m;
  ASSERT_TRUE(Decode50BPSData(p.data(), p.size(), m));
  const T50BPSDataMsg expected{
      .MID = 8, .Channel = 3, .SVID = 21,
      .Words = {{{0xA0, 0xA1, 0xA2, 0xA3}, {0xA4, 0xA5, 0xA6, 0xA7}, {0xA8, 0xA9, 0xAA, 0xAB},
                 {0xAC, 0xAD, 0xAE, 0xAF}, {0xB0, 0xB1, 0xB2, 0xB3}, {0xB4, 0xB5, 0xB6, 0xB7},
                 {0xB8, 0xB9, 0xBA, 0xBB}, {0xBC, 0xBD, 0xBE, 0xBF}, {0xC0, 0xC1, 0xC2, 0xC3},
                 {0xC4, 0xC5, 0xC6, 0xC7}}}};
  EXPECT_EQ(m, expected);
}

TEST(SiRFStatusMessages, CpuThroughput) {
  // After ID 9 come four big-endian 16-bit fields: 0x00BA = 186, 0x0174 = 372, 0x005D = 93, 0x03E8
  // = 1000.
  const Bytes p{0x09, 0x00, 0xBA, 0x01, 0x74, 0x00, 0x5D, 0x03, 0xE8};
  TCPUThroughtputMsg m;
  ASSERT_TRUE(DecodeCPUThroughtput(p.data(), p.size(), m));
  EXPECT_EQ(m, (TCPUThroughtputMsg{
                   .MID = 9, .SegStatMax = 186, .Latency = 372, .AveTrkTime = 93, .NavComplete = 1000}));
}

// Lays out ID byte 10, a 16-bit error ID, a 16-bit count taken from the list's size, then each
// parameter as a signed 32-bit value; the count therefore sits at bytes 3 and 4.
Bytes ErrorPayload(uint16_t id, std::initializer_list<int32_t> params) {
  SiRFPayloadWriter w;
  w.U8(10);
  w.U16(id);
  w.U16(static_cast<uint16_t>(params.size()));
  for (int32_t v : params) w.S32(v);
  return w.bytes();
}

// The rows show how parameters print in decimal or hex according to each ID's template (255 as
// 0xFF, -1 as FFFFFFFF or 4294967295). Parameters beyond what the template uses are dropped, as
// with the seventh one for ID 1.
TEST(SiRFStatusMessages, ErrorReportsBecomeTheReceiversTexts) {
  const struct {
    uint16_t id;
    std::initializer_list<int32_t> params;
    const char* text;
  } cases[] = {
      {2, {5, 3}, "Bad parity from SV  5, subframe 3"},
      {2, {-1, 3}, "Bad parity from SV -1, subframe 3"},
      {2, {12, 4}, "Bad parity from SV 12, subframe 4"},
      {4104, {}, "SRAM control flags contain bad checksum"},
      {4107, {}, "SRAM backup not done: Too few SVs used in a solution."},
      {8195, {255}, "Memory test failed at 0xFF"},
      {4101, {1, 2, 3, 4, 5, 6}, "Unknown format: 1 2 3 4 5 6"},
      {4101, {10, 11, 12, 13, 14, 15}, "Unknown format: A B C D E F"},
      {1, {-1, 0, 0, 0, 0, 0, 7}, "Unknown format: FFFFFFFF 0 0 0 0 0"},
      {8, {1200, -50, 99}, "KFDBG @1200: Bad altitude = -50"},
      {4097, {-1}, "VCO lock lost in 4294967295 msec"},
      {4100, {7, 3, -12}, "Kalman Filter @7: Kill chan  3, range res=-12"},
      {8194, {42, 17}, "OSOR #42 (17 ms)"},
      {4103,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
       "Krause solution poor:\\nPOS = 1 2 3' PR = 4 5 6\\nSAT1= 7 8 9\\nSAT2= 10 11 12\\nSAT3= 13 14 "
       "15\\nSAT4= 16 17 18"},
      // Too few parameters: the unfilled placeholders stay, the report still comes through.
      {13, {7}, "SRAM: Bad position during startup, x:7 y:%d z:%d"},
      {4102, {}, "Unknown format: %x %x %x %x %x %x"},
      {12, {}, "RxM: Ephemeris for SV %02d exceeds valid time duration by %d sec"},
  };
  // The 4103 text holds backslash and n as two literal characters, not line breaks.
  for (const auto& c : cases) {
    const Bytes p = ErrorPayload(c.id, c.params);
    TErrorMsg m;
    ASSERT_TRUE(DecodeError(p.data(), p.size(), m)) << c.id;
    EXPECT_EQ(m.ErrorID, c.id);
    // Count is the number written, even when the text uses more or fewer.
    EXPECT_EQ(m.Count, c.params.size());
    EXPECT_EQ(FormatErrorText(m), c.text) << c.id;
  }
}

TEST(SiRFStatusMessages, ErrorCountBeyondPayloadIsNotDecoded) {
  Bytes p = ErrorPayload(13, {7});
  // Byte 4 is the low byte of the big-endian count, so the count becomes 3 while only 4 parameter
  // bytes follow.
  p[4] = 3;  // claims three parameters, carries one
  TErrorMsg m;
  EXPECT_FALSE(DecodeError(p.data(), p.size(), m));
  // Count 0xFFFF asks for 65535 x 4 = 262140 parameter bytes, far more than the payload holds, and
  // is refused the same way.
  p[3] = 0xFF;
  p[4] = 0xFF;  // the largest count must not be trusted either
  EXPECT_FALSE(DecodeError(p.data(), p.size(), m));
}

TEST(SiRFStatusMessages, VisibleList) {
  // ID 13, count 2, then per satellite one ID byte and two big-endian 16-bit values: SV 5 with
  // 0x005A = 90 and 0x002D = 45, SV 12 with 0x010E = 270 and 0x000A = 10.
  const Bytes two{0x0D, 0x02, 0x05, 0x00, 0x5A, 0x00, 0x2D, 0x0C, 0x01, 0x0E, 0x00, 0x0A};
  TVisibleListMsg m;
  ASSERT_TRUE(DecodeVisibleList(two.data(), two.size(), m));
  EXPECT_EQ(m, (TVisibleListMsg{.MID = 13, .Count = 2, .Items = {{5, 90, 45}, {12, 270, 10}}}));

  // m is reused, so a zero count must also clear the two items decoded before.
  const Bytes none{0x0D, 0x00};
  ASSERT_TRUE(DecodeVisibleList(none.data(), none.size(), m));
  EXPECT_EQ(m, (TVisibleListMsg{.MID = 13, .Count = 0, .Items = {}}));

  // Three items claimed, but only two items' 10 bytes follow.
  Bytes overclaim = two;
  overclaim[1] = 3;
  EXPECT_FALSE(DecodeVisibleList(overclaim.data(), overclaim.size(), m));
}

TEST(SiRFStatusMessages, TestModeValuesAreSixteenBitPatterns) {
  // After ID 20 come four big-endian 16-bit values kept unsigned, so 0xFFFE and 0x8000 must not
  // turn negative.
  const Bytes mode3{0x14, 0x00, 0x01, 0xFF, 0xFE, 0x12, 0x34, 0x80, 0x00};
  TTestModeData3Msg m3;
  ASSERT_TRUE(DecodeTestModeData3(mode3.data(), mode3.size(), m3));
  EXPECT_EQ(m3, (TTestModeData3Msg{.MID = 20, .Values = {1, 0xFFFE, 0x1234, 0x8000}}));

  // ID 16, then eight byte pairs (i, 0x10 * i), each read high byte first: pair 1 gives 0x0110,
  // pair 8 gives 0x0880.
  Bytes mode{0x10};
  for (uint8_t i = 1; i <= 8; ++i) {
    mode.push_back(i);
    mode.push_back(static_cast<uint8_t>(0x10 * i));
  }
  TTestModeMsg m;
  ASSERT_TRUE(DecodeTestModeData(mode.data(), mode.size(), m));
  EXPECT_EQ(m, (TTestModeMsg{.MID = 16,
                             .Values = {0x0110, 0x0220, 0x0330, 0x0440, 0x0550, 0x0660, 0x0770, 0x0880}}));
}

// Any nonzero flag byte reads as true, not only 1.
TEST(SiRFStatusMessages, OkToSendFlag) {
  const struct {
    uint8_t flag;
    bool ok;
  } cases[] = {{0, false}, {1, true}, {2, true}};
  for (const auto& c : cases) {
    const Bytes p{0x12, c.flag};
    // Starts opposite to the expected answer, so a decoder that leaves it untouched fails.
    bool ok = !c.ok;
    ASSERT_TRUE(DecodeCPUOnOff(p.data(), p.size(), ok));
    EXPECT_EQ(ok, c.ok) << int(c.flag);
  }
}

}  // namespace
