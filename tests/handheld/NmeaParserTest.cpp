/*
 * Drives NmeaParser as the reader does, appending bytes with AddData and then calling Decode,
 * while an NmeaRecorder turns each callback into a line of text. Each test can then compare the
 * whole order of events in one check. A framed sentence first appears as a development line; a
 * good checksum then adds a changed fix state, the decoded record and Ok, in that order. Other
 * tests cover sentences split over chunks, the buffer limit, refused bytes, GSV group assembly and
 * the time and date readers.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ParserRecorder.h"
#include "handheld/core/NmeaParser.h"

using namespace handheld;
using testutil::NmeaRecorder;
using Events = std::vector<std::string>;

namespace {

// The seventh field, fix quality, is 1 here and 0 in kGgaNoFix; the two sentences differ only
// there and in the time.
const std::string kGga = "$GPGGA,123519.000,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,0000*59\r\n";
const std::string kGgaNoFix =
    "$GPGGA,123520.000,4807.0380,N,01131.0000,E,0,08,0.9,545.4,M,46.9,M,,0000*52\r\n";
// PRNs 05, 12 and 30 are in this GSA list; the GSV tests rely on them to mark those satellites as
// used.
const std::string kGsa = "$GPGSA,A,3,05,12,30,,,,,,,,,,2.5,1.3,2.1*31\r\n";

class NmeaParserTest : public ::testing::Test {
 protected:
  // Every feed in this fixture must be accepted whole. The result is what Decode returned, so a
  // test can assert whether this call completed a sentence.
  bool Feed(const std::string& bytes) {
    EXPECT_TRUE(parser.AddData(bytes));
    return parser.Decode();
  }
  // The parser is declared before rec, so it is built first and rec's constructor binds its
  // callbacks to a live parser.
  NmeaParser parser;
  NmeaRecorder rec{parser};
};

}  // namespace

TEST_F(NmeaParserTest, GoodGgaTurnsTheFixOnAndFillsTheRecord) {
  EXPECT_TRUE(Feed(kGga));
  EXPECT_EQ(rec.events, (Events{"Dev:" + kGga, "Fix:1", "GGA", "Ok"}));
  ASSERT_EQ(rec.gga.size(), 1u);
  // The time 123519.000 splits into 12, 35 and 19.0. Latitude stays in the sentence's ddmm.mmmm
  // form as 4807.038, and the empty differential age and the "0000" station both read 0.
  const GgaRecord expected{.hour = 12, .minute = 35, .second = 19.0, .latitude = 4807.038, .ns = 'N',
                           .longitude = 1131.0, .ew = 'E', .fixQuality = 1, .satellitesUsed = 8,
                           .hdop = 0.9, .altitude = 545.4, .altitudeUnit = 'M',
                           .geoidSeparation = 46.9, .separationUnit = 'M', .differentialAge = 0.0,
                           .differentialStation = 0};
  EXPECT_EQ(rec.gga[0], expected);
  EXPECT_TRUE(parser.IsValidated());

  rec.events.clear();
  // The quality is unchanged, so no Fix event appears between the development line and the record.
  Feed(kGga);  // same quality: no change reported
  EXPECT_EQ(rec.events, (Events{"Dev:" + kGga, "GGA", "Ok"}));
  rec.events.clear();
  Feed(kGgaNoFix);
  EXPECT_EQ(rec.events, (Events{"Dev:" + kGgaNoFix, "Fix:0", "GGA", "Ok"}));
}

TEST_F(NmeaParserTest, SentencesThatAreReportedButNotDecoded) {
  std::string badSum = kGga;
  // size() - 4 is the first checksum digit, just before the checksum's two digits and CR LF, so
  // "59" becomes "58".
  badSum.replace(badSum.size() - 4, 2, "58");
  struct Case {
    std::string sentence;
    Events after;  // what follows the development line
  } cases[] = {
      {badSum, {}},                                                 // wrong checksum
      {"$GPZDA,123519.000,23,03,1994,00,00*5C\r\n", {"Ok"}},        // other address
      {"$PSRF151,1*3F\r\n", {"Ok"}},                                // proprietary address
      {"$1GPGGA,1*7A\r\n", {}},                                     // address is a number
      {"$GPGLL,4807.0380,N,01131.0000,E,123519.000,A*3B\n", {}},   // LF alone: digits read early
      {"$GPGLL,4807.0380,N,01131.0000,E,123519.000,A*3G\r\n", {}},  // non-hex digit
      {std::string("$GPZDA,1\0,2*", 12) + "00\r\n", {}},           // a 0 byte inside
  };
  for (const auto& c : cases) {
    NmeaParser p;
    NmeaRecorder r(p);
    p.AddData(c.sentence);
    EXPECT_TRUE(p.Decode()) << c.sentence;
    // find yields npos when there is no 0 byte, so the whole sentence is expected. For the 0-byte
    // case the development line stops at that byte: "$GPZDA,1".
    Events expected{"Dev:" + c.sentence.substr(0, c.sentence.find('\0'))};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(r.events, expected) << c.sentence;
  }
}

// "GPGGAX" is still taken as GGA and " GPVTG" as VTG: only the leading letters decide, and blanks
// before them are skipped. The short GGA still yields its latitude.
TEST_F(NmeaParserTest, AddressIsReadAsAPrefixAfterBlanks) {
  const std::string longer = "$GPGGAX,123519.000,4807.0380,N*51\r\n";
  const std::string spaced = "$ GPVTG,84.4,T,,M,0.02,N,0.04,K*7E\r\n";
  Feed(longer + spaced);
  EXPECT_EQ(rec.events, (Events{"Dev:" + longer, "GGA", "Ok", "Dev:" + spaced, "VTG", "Ok"}));
  // at() throws if no record was stored, so a missing record fails the test instead of reading
  // past the vector.
  EXPECT_DOUBLE_EQ(rec.gga.at(0).latitude, 4807.038);
  EXPECT_DOUBLE_EQ(rec.vtg.at(0).courseTrue, 84.4);
}

TEST_F(NmeaParserTest, ChecksumDigitsInEitherCase) {
  struct Case {
    const char* digits;
    bool good;
  } cases[] = {{"3B", true}, {"3b", true}, {"3C", false}, {"3:", false}, {"G3", false}, {"\xB3" "B", false}};
  for (const auto& c : cases) {
    std::string s = std::string("$GPGLL,4807.0380,N,01131.0000,E,123519.000,A*") + c.digits + "\r\n";
    EXPECT_EQ(VerifyNmeaChecksum(s), c.good) << c.digits;
  }
  // An empty body XORs to 0, so "00" matches. The next two lines are refused: one has no leading
  // '$', the other no '*'.
  EXPECT_TRUE(VerifyNmeaChecksum("$*00\r\n"));
  EXPECT_FALSE(VerifyNmeaChecksum("*00\r\n\n"));
  EXPECT_FALSE(VerifyNmeaChecksum("$00\r\n"));
}

TEST_F(NmeaParserTest, BufferDropsChunksThatDoNotFitAndSaysSo) {
  // A chunk is taken whole or not at all: 4000 + 96 would reach 4096 and is refused, while 4000 +
  // 95 = 4095 fits. The refusal is reported once as a development line; the later accepted chunk
  // adds no event.
  EXPECT_TRUE(parser.AddData(std::string(4000, 'x')));
  EXPECT_FALSE(parser.AddData(std::string(96, 'x')));
  EXPECT_EQ(parser.Buffered(), 4000u);
  EXPECT_EQ(rec.events, (Events{"Dev:NMEA: Receive buffer full, 96 bytes dropped."}));
  EXPECT_TRUE(parser.AddData(std::string(95, 'x')));
  EXPECT_EQ(parser.Buffered(), 4095u);
  EXPECT_EQ(rec.events.size(), 1u);
}

TEST_F(NmeaParserTest, SentenceSplitOverChunksIsDecodedOnce) {
  // The first two chunks end mid-sentence, so Decode reports nothing. The events appear once,
  // after the third chunk, and the buffer is then empty.
  EXPECT_FALSE(Feed("$GP"));
  EXPECT_EQ(parser.Buffered(), 3u);
  EXPECT_FALSE(Feed(kGga.substr(3, 40)));
  EXPECT_TRUE(Feed(kGga.substr(43)));
  EXPECT_EQ(rec.events, (Events{"Dev:" + kGga, "Fix:1", "GGA", "Ok"}));
  EXPECT_EQ(parser.Buffered(), 0u);
}

TEST_F(NmeaParserTest, NoiseWithoutStartFailsAndEmptiesTheBuffer) {
  const std::string zda = "$GPZDA,123519.000,23,03,1994,00,00*5C\r\n";
  // The trailing "abcd" holds no '$', so the parser reports Fail and discards it rather than
  // keeping it for a sentence to come.
  EXPECT_TRUE(Feed(kGga + zda + "abcd"));
  EXPECT_EQ(rec.events, (Events{"Dev:" + kGga, "Fix:1", "GGA", "Ok", "Dev:" + zda, "Ok", "Fail"}));
  EXPECT_EQ(parser.Buffered(), 0u);
}

TEST_F(NmeaParserTest, StartInTheLastByteIsKeptForTheRestOfItsSentence) {
  // Only the '$' is kept (1 byte buffered); the noise before it is dropped silently, and the rest
  // of the sentence completes it.
  EXPECT_FALSE(Feed("abcd$"));
  EXPECT_EQ(rec.events, Events{});
  EXPECT_EQ(parser.Buffered(), 1u);
  EXPECT_TRUE(Feed(kGga.substr(1)));
  EXPECT_EQ(rec.events, (Events{"Dev:" + kGga, "Fix:1", "GGA", "Ok"}));
}

TEST_F(NmeaParserTest, BrokenSentenceDoesNotSwallowTheNextOne) {
  // The broken start gets no development line: decoding starts again at the later '$', and the
  // full sentence after it is reported normally.
  EXPECT_TRUE(Feed("$GPGGA,1235" + kGga));
  EXPECT_EQ(rec.events, (Events{"Dev:" + kGga, "Fix:1", "GGA", "Ok"}));
}

// A checksum cannot see a 0 byte, or two equal bytes; nor can it see a byte that was sent with its
// own checksum by a faulty line. A byte outside printable ASCII is never part of a sentence.
TEST_F(NmeaParserTest, SentenceWithAByteOutsidePrintableAsciiIsRefused) {
  const std::string body = "GPGGA,123519.000,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,0000";
  const std::string odd[] = {std::string(1, '\0'), "\x01\x01", "\t", "\x7F", "\xB3", "\r"};
  for (const std::string& bytes : odd) {
    NmeaParser p;
    NmeaRecorder r(p);
    // The odd bytes go right after "GPGGA," (6 characters). The checksum below is computed over
    // the altered body, so only the byte itself can cause the refusal.
    std::string sentence = body.substr(0, 6) + bytes + body.substr(6);
    unsigned x = 0;
    for (unsigned char c : sentence) x ^= c;
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", x);
    sentence = "$" + sentence + "*" + digits + "\r\n";
    p.AddData(sentence + kGsa);
    // Four events are expected: a development line for the refused sentence with no record or Ok,
    // then the GSA sentence decoded as usual.
    EXPECT_TRUE(p.Decode());
    // Seen on the development list, then refused; the next sentence is decoded.
    ASSERT_EQ(r.events.size(), 4u) << static_cast<int>(static_cast<unsigned char>(bytes[0]));
    EXPECT_EQ(r.events[0].substr(0, 10), "Dev:$GPGGA");
    EXPECT_EQ(r.events[1], "Dev:" + kGsa);
    EXPECT_EQ(r.events[2], "GSA");
    EXPECT_EQ(r.events[3], "Ok");
  }
}

TEST_F(NmeaParserTest, StartWithoutLineEndNeverBlocksReception) {
  // A "$" followed by a full buffer of junk: the parser gives it up and takes the next sentence.
  EXPECT_TRUE(parser.AddData("$" + std::string(4094, 'A')));
  EXPECT_FALSE(parser.Decode());
  // Fail is reported and the stale start is dropped, so the next sentence has room and is decoded.
  EXPECT_LT(parser.Buffered(), NmeaParser::kMaxSentence);
  EXPECT_TRUE(Feed(kGga));
  EXPECT_EQ(rec.events, (Events{"Fail", "Dev:" + kGga, "Fix:1", "GGA", "Ok"}));

  // The longest sentence still taken, and one byte more.
  for (size_t length : {NmeaParser::kMaxSentence, NmeaParser::kMaxSentence + 1}) {
    NmeaParser p;
    NmeaRecorder r(p);
    // The length is 1 for '$', length - 3 letters and 2 for CR LF, so kMaxSentence counts the
    // whole sentence with its end. With no '*', the longest gives only a development line and one
    // byte more gives Fail.
    std::string s = "$" + std::string(length - 3, 'B') + "\r\n";
    p.AddData(s);
    p.Decode();
    EXPECT_EQ(r.events.size(), 1u) << length;
    EXPECT_EQ(r.events[0], length == NmeaParser::kMaxSentence ? "Dev:" + s : "Fail") << length;
  }
}

TEST_F(NmeaParserTest, ChecksumWithNoLineEndWaits) {
  // The sentence stops at its CR; nothing is reported until the LF arrives.
  EXPECT_FALSE(Feed(kGga.substr(0, kGga.size() - 1)));  // up to the CR
  EXPECT_EQ(rec.events, Events{});
  EXPECT_TRUE(Feed("\n"));
  EXPECT_EQ(rec.events.size(), 4u);
}

TEST_F(NmeaParserTest, GsvGroupWithStatuses) {
  Feed(kGsa);
  Feed("$GPGSV,3,1,11,05,45,090,40,12,30,180,16,30,10,270,15,02,05,045,20*7B\r\n");
  Feed("$GPGSV,3,2,11,07,60,120,16,09,20,200,15,14,05,300,18,17,80,010,44*75\r\n");
  EXPECT_TRUE(rec.gsv.empty());
  // The record is delivered only once sentence 3 of 3 arrives; by then its 12 slots hold all 11
  // satellites and the last slot is zero.
  Feed("$GPGSV,3,3,11,21,15,330,28,24,40,060,33,29,25,150,25*4F\r\n");
  ASSERT_EQ(rec.gsv.size(), 1u);
  // PRN, elevation, azimuth, SNR and status: in the GSA list whatever the signal; otherwise above
  // 15 dB-Hz is tracked.
  const GsvRecord expected{
      .numberOfSentences = 3, .sentenceNumber = 3, .satellitesInView = 11,
      .satellites = {{{5, 45, 90, 40, ssUsed}, {12, 30, 180, 16, ssUsed}, {30, 10, 270, 15, ssUsed},
                      {2, 5, 45, 20, ssTracked}, {7, 60, 120, 16, ssTracked}, {9, 20, 200, 15, ssWeak},
                      {14, 5, 300, 18, ssTracked}, {17, 80, 10, 44, ssTracked},
                      {21, 15, 330, 28, ssTracked}, {24, 40, 60, 33, ssTracked},
                      {29, 25, 150, 25, ssTracked}, {0, 0, 0, 0, ssWeak}}}};
  EXPECT_EQ(rec.gsv[0], expected);
}

TEST_F(NmeaParserTest, GsvStoresSatellitesOnTheHorizonAndNoPhantoms) {
  // A satellite at elevation 0 is stored like any other.
  Feed("$GPGSV,3,1,11,05,45,090,40,12,00,180,16,30,10,270,15,02,05,045,20*78\r\n");
  // Only sentence 1 of 3 was fed, so no callback fired, but LastGSV already holds its slots,
  // including PRN 12 at elevation 0.
  EXPECT_EQ(parser.LastGSV().satellites[1].prn, 12);
  EXPECT_EQ(parser.LastGSV().satellites[3].prn, 2);
  // No satellite listed: nothing stored (the checksum is no PRN).
  Feed("$GPGSV,1,1,00*79\r\n");
  // The 1-of-1 group ends at once. Its slot 0 is empty, so the satellites of the earlier
  // unfinished group do not appear in it.
  ASSERT_EQ(rec.gsv.size(), 1u);
  EXPECT_EQ(rec.gsv[0].satellites[0].prn, 0);
  EXPECT_EQ(rec.gsv[0].satellitesInView, 0);
}

TEST_F(NmeaParserTest, GsvSentenceNumbersOutsideTheTableWriteNothing) {
  Feed(kGsa);
  Feed("$GPGSV,3,1,11,05,45,090,40,12,30,180,16,30,10,270,15,02,05,045,20*7B\r\n");
  const GsvRecord before = parser.LastGSV();
  // Sentence 4 would fill slots 12 to 15 and sentence 0 would need a negative index; neither
  // writes a slot.
  Feed("$GPGSV,4,4,13,31,10,100,30*4A\r\n");
  Feed("$GPGSV,3,0,11,31,10,100,30*4B\r\n");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(parser.LastGSV().satellites[i].prn, before.satellites[i].prn);
  ASSERT_EQ(rec.gsv.size(), 1u);  // the 4-of-4 sentence ends its group
  // IsSVUsed answers from the GSA list fed above, so 5, 12 and 30 are used while 0 and 31 are not.
  EXPECT_TRUE(parser.IsSVUsed(5) && parser.IsSVUsed(12) && parser.IsSVUsed(30));
  EXPECT_FALSE(parser.IsSVUsed(0));
  EXPECT_FALSE(parser.IsSVUsed(31));
}

TEST_F(NmeaParserTest, RmcGllVtgAndTheSharedFixState) {
  Feed("$GPRMC,123519.000,A,4807.0380,N,01131.0000,E,0.02,84.4,230394,,,A*64\r\n");
  ASSERT_EQ(rec.rmc.size(), 1u);
  const RmcRecord rmc{.hour = 12, .minute = 35, .second = 19.0, .status = 'A', .latitude = 4807.038,
                      .ns = 'N', .longitude = 1131.0, .ew = 'E', .speedKnots = 0.02, .course = 84.4,
                      .year = 94, .month = 3, .day = 23, .magneticVariation = 0.0};
  EXPECT_EQ(rec.rmc[0], rmc);

  Feed("$GPVTG,84.4,T,,M,0.02,N,0.04,K,A*33\r\n");
  ASSERT_EQ(rec.vtg.size(), 1u);
  // The empty magnetic course reads 0.0 while its 'M' mark is kept; the trailing mode field has no
  // place in the record.
  const VtgRecord vtg{.courseTrue = 84.4, .trueMark = 'T', .courseMagnetic = 0.0, .magneticMark = 'M',
                      .speedKnots = 0.02, .knotsMark = 'N', .speedKmh = 0.04, .kmhMark = 'K'};
  EXPECT_EQ(rec.vtg[0], vtg);

  rec.events.clear();
  const std::string gllVoid = "$GPGLL,4807.0380,N,01131.0000,E,123519.000,V*2C\r\n";
  Feed(gllVoid);
  // GLL status V turns the shared fix state off: Fix:0 here means an earlier sentence in this test
  // had turned it on.
  EXPECT_EQ(rec.events, (Events{"Dev:" + gllVoid, "Fix:0", "GLL", "Ok"}));
  EXPECT_EQ(rec.gll[0].status, 'V');
  EXPECT_DOUBLE_EQ(rec.gll[0].longitude, 1131.0);
  EXPECT_EQ(rec.gll[0].hour, 12);
}

TEST_F(NmeaParserTest, EmptyFieldsReadZero) {
  // Empty quality is no fix; empty GSA fix type is 0.
  Feed("$GPGGA,,,,,,,,,,,,,,*56\r\n");
  Feed("$GPGSA,A,,,,,,,,,,,,,,,,*2F\r\n");
  ASSERT_EQ(rec.gga.size(), 1u);
  EXPECT_EQ(rec.gga[0].fixQuality, 0);
  EXPECT_FALSE(parser.IsValidated());
  EXPECT_EQ(rec.gga[0].ns, '\0');
  ASSERT_EQ(rec.gsa.size(), 1u);
  EXPECT_EQ(rec.gsa[0].fixType, 0);
  EXPECT_EQ(rec.gsa[0].mode, 'A');
}

TEST(NmeaTime, ReadsHoursMinutesAndThreeDecimals) {
  struct Case {
    const char* text;
    bool ok;
    int hour, minute;
    double second;
  } cases[] = {
      {"123519.000", true, 12, 35, 19.0}, {"123519.250", true, 12, 35, 19.25},
      {"123519.5", true, 12, 35, 19.5},   {"123519.25", true, 12, 35, 19.25},
      {"123519", false, 0, 0, 0.0},       {"1235190000", false, 0, 0, 0.0},
      {"", false, 0, 0, 0.0},
  };
  for (const auto& c : cases) {
    uint8_t h = 0, m = 0;
    double s = 0;
    // A decimal point is required, with one to three fraction digits. "123519" and the ten-digit
    // text fail, as does the empty text. On failure the outputs must still read 0, their starting
    // values.
    EXPECT_EQ(ParseNmeaTime(c.text, h, m, s), c.ok) << c.text;
    EXPECT_EQ(h, c.hour) << c.text;
    EXPECT_EQ(m, c.minute) << c.text;
    EXPECT_NEAR(s, c.second, 1e-9) << c.text;
  }
  uint8_t y = 0, mo = 0, d = 0;
  EXPECT_TRUE(ParseNmeaDate("230394", y, mo, d));
  EXPECT_EQ(y, 94);
  EXPECT_EQ(mo, 3);
  EXPECT_EQ(d, 23);
  // The date is ddmmyy; five digits are refused.
  EXPECT_FALSE(ParseNmeaDate("23039", y, mo, d));
}

TEST_F(NmeaParserTest, HostileFieldsStayInBounds) {
  // Long fields, many fields, huge numbers: decoded without reading or writing out of bounds.
  std::string body = "GPGSV,1,1,99," + std::string(30, '9') + ",99999999999,-99999999999,300";
  for (int i = 0; i < 30; ++i) body += ",1";
  unsigned x = 0;
  for (char c : body) x ^= static_cast<unsigned char>(c);
  char sum[3];
  snprintf(sum, sizeof sum, "%02X", x);
  Feed("$" + body + "*" + sum + "\r\n");
  ASSERT_EQ(rec.gsv.size(), 1u);
  // 300 % 256 = 44: the SNR is kept to its low eight bits.
  EXPECT_EQ(rec.gsv[0].satellites[0].snr, 300 % 256);
  EXPECT_EQ(rec.gsv[0].satellites[3].prn, 1);
}
