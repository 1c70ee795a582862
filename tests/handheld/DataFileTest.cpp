/*
 * Tests the 180-byte settings record and the data file that holds it. One group covers encoding
 * and decoding: the exact default bytes, field offsets, per-field fallback on short or corrupt
 * input, the limits on port text and UTF-16 port text. The other covers the file: writing and
 * reading, a missing file, a file owned by another user, a missing folder, and two processes
 * saving at once. The helpers write raw little-endian values and UTF-16 units at given offsets,
 * and the tests decode the result or compare it with the encoder's bytes.
 */
#include "handheld/core/DataFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/OtherUser.h"
#include "common/TempDir.h"

using namespace handheld;

namespace {

// Gives two lowercase digits per byte, high nibble first (0x96 becomes "96"), matching the case of
// kDefaultsHex.
std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

// Copies the encoded array into a string so tests can patch it with the Put helpers, take substr
// of it and compare it.
std::string Bytes(const std::array<uint8_t, kSettingsRecordSize>& a) { return std::string(a.begin(), a.end()); }

// The record of a first run that ended at once: the defaults, units after each terminator zero.
const char* kDefaultsHex =
    "00000000530065007200690061006c00"
    "2000200020004300"
    "4f004d0031003a00"
    "00000000000000000000000000000000"
    "00000000000000000000000000000000"
    "000000008025000031000000000000000000"
    "30000000000000000000"
    "35000000000000000000"
    "35000000000000000000"
    "31000000000000000000"
    "31000000000000000000"
    "30000000000000000000"
    "30000000000000000000"
    "30000000000000000000"
    "30000000000000000000"
    "0096000080250000";

// Decodes whatever length the string has, so a cut string stands for a short file.
SettingsRecord Decoded(const std::string& bytes) {
  return DecodeSettings(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Writes each unit as UTF-16 little-endian, low byte first (u'A' becomes 41 00); it writes no
// terminator, so the field's later bytes keep their old values.
void PutUnits(std::string& bytes, size_t at, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[at + 2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[at + 2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
}

// Writes little-endian: 38400 = 0x9600 becomes 00 96 00 00, as the offset-68 check expects.
void PutInt(std::string& bytes, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

}  // namespace

// The record is always 180 bytes: protocol at 0, 32 port units from 4, baud at 68, ten 10-byte
// rate fields from 72, and two rates at 172 and 176.
TEST(DataFile, DefaultsEncodeToTheKnownBytes) {
  const std::string bytes = Bytes(EncodeSettings(DefaultSettings()));
  ASSERT_EQ(bytes.size(), 180u);
  EXPECT_EQ(Hex(bytes), kDefaultsHex);
}

// After the write the folder holds only the data file, which shows the write's temporary file was
// renamed away.
TEST(DataFile, RoundTripThroughTheFileKeepsEveryField) {
  testutil::TempDir dir;
  const std::string path = dir / kDataFileName;
  SettingsRecord r;
  r.Protocol = 1;
  r.Port = "pty   /dev/pts/12";
  r.BaudRate = 38400;
  r.MsgRates = {"2", "0", "255", "5", "1", "1", "0", "0", "10", "0"};
  r.SirfBaudRate = 57600;
  r.NmeaBaudRate = 4800;
  std::string error;
  ASSERT_TRUE(WriteDataFile(path, r, error)) << error;
  EXPECT_EQ(std::filesystem::file_size(path), 180u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "a temporary file was left";
  const DataFileRead read = ReadDataFile(path);
  EXPECT_TRUE(read.existed);
  EXPECT_EQ(read.record, r);
  EXPECT_EQ(read.otherOwner, "");
  // Offsets as other readers of the file expect them.
  const std::string bytes = testutil::ReadFile(path);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(bytes.substr(68, 4), std::string("\x00\x96\x00\x00", 4));
  EXPECT_EQ(bytes.substr(72, 2), std::string("2\0", 2));
  // NmeaBaudRate 4800 = 0x12C0, stored low byte first.
  EXPECT_EQ(bytes.substr(176, 4), std::string("\xc0\x12\x00\x00", 4));
}

// The test skips when the file cannot be handed to another account; reading such a file is not an
// error, and the record comes with a note naming its owner.
TEST(DataFile, AnotherUsersFileIsReadAndSaysWhoseItIs) {
  testutil::TempDir dir;
  const std::string path = dir / kDataFileName;
  SettingsRecord r = DefaultSettings();
  r.Port = "pl2303   ttyUSB0";
  r.BaudRate = 4800;
  std::string error;
  ASSERT_TRUE(WriteDataFile(path, r, error)) << error;
  if (!testutil::GiveToAnotherUser(path)) GTEST_SKIP() << testutil::kNoOtherUser;
  const DataFileRead read = ReadDataFile(path);
  EXPECT_EQ(read.error, "");
  EXPECT_EQ(read.record, r);
  EXPECT_EQ(read.otherOwner, "it belongs to the user 'nobody'");
}

TEST(DataFile, MissingFileGivesDefaultsAndIsNotCreatedByReading) {
  testutil::TempDir dir;
  const DataFileRead read = ReadDataFile(dir / kDataFileName);
  EXPECT_FALSE(read.existed);
  EXPECT_EQ(read.record, DefaultSettings());
  EXPECT_FALSE(std::filesystem::exists(dir / kDataFileName));
}

// A field is used only when the file holds all of its bytes. At 70 bytes the port ends at 68 but
// the baud is cut in half. At 179 bytes the last rate field (162 to 171) is whole, but the field
// at 176 is one byte short.
TEST(DataFile, ShortFilesKeepTheWholeFieldsTheyHold) {
  std::string full = Bytes(EncodeSettings(SettingsRecord{2, "Serial   COM3:", 19200,
                                                          {"3", "3", "3", "3", "3", "3", "3", "3", "3", "3"}, 4800, 57600}));
  struct Case {
    size_t size;
    int32_t protocol;
    const char* port;
    int32_t baud;
    const char* lastRate;
    int32_t nmeaBaud;
  };
  const Case cases[] = {
      {0, 0, "Serial   COM1:", 9600, "0", 9600},       // created but never written
      {70, 2, "Serial   COM3:", 9600, "0", 9600},      // baud cut in half: default
      {72, 2, "Serial   COM3:", 19200, "0", 9600},
      {179, 2, "Serial   COM3:", 19200, "3", 9600},    // last field one byte short
      {180, 2, "Serial   COM3:", 19200, "3", 57600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const SettingsRecord r = Decoded(full.substr(0, c.size));
    EXPECT_EQ(r.Protocol, c.protocol);
    EXPECT_EQ(r.Port, c.port);
    EXPECT_EQ(r.BaudRate, c.baud);
    EXPECT_EQ(r.MsgRates[9], c.lastRate);
    EXPECT_EQ(r.NmeaBaudRate, c.nmeaBaud);
  }
}

// Each bad field falls back to its own default while the others decode. The five GSA units fill
// its field with no terminator, so only four are read: 1234 is above 255, and GSA goes back to
// "5".
TEST(DataFile, CorruptFieldsFallBackOneByOne) {
  std::string bytes = Bytes(EncodeSettings(DefaultSettings()));
  PutInt(bytes, 0, 7);           // no such protocol state
  PutInt(bytes, 68, 0);          // a rate of 0 would hang the line up
  PutUnits(bytes, 72, u"abc");   // GGA: not a number
  PutUnits(bytes, 82, u"300");   // GLL: beyond 8 bits
  PutUnits(bytes, 92, u"12345"); // GSA: no terminator in its field: 4 units, then 1234 > 255
  PutUnits(bytes, 102, u"7");    // GSV: fine
  PutInt(bytes, 172, 12345);
  const SettingsRecord r = Decoded(bytes);
  EXPECT_EQ(r.Protocol, 0);
  EXPECT_EQ(r.BaudRate, 9600);
  EXPECT_EQ(r.MsgRates[0], "1");
  EXPECT_EQ(r.MsgRates[1], "0");
  EXPECT_EQ(r.MsgRates[2], "5");
  EXPECT_EQ(r.MsgRates[3], "7");
  EXPECT_EQ(r.SirfBaudRate, 38400);
  EXPECT_EQ(r.NmeaBaudRate, 9600);
}

// Thirty-two units with no terminator decode to 31 characters; an all-blank port falls back to the
// default port.
TEST(DataFile, PortTextWithoutTerminatorIsCutAndBlankPortFallsBack) {
  std::string bytes = Bytes(EncodeSettings(DefaultSettings()));
  PutUnits(bytes, 4, std::u16string(32, u'A'));
  EXPECT_EQ(Decoded(bytes).Port, std::string(31, 'A'));
  PutUnits(bytes, 4, std::u16string(32, u' '));
  EXPECT_EQ(Decoded(bytes).Port, "Serial   COM1:");
}

// The 20 extra bytes are ignored on reading, and writing the record back gives exactly the 180
// encoded bytes.
TEST(DataFile, LongAndCorruptFilesAreRewrittenAtExactly180Bytes) {
  testutil::TempDir dir;
  const std::string path = dir / kDataFileName;
  std::string bytes = Bytes(EncodeSettings(DefaultSettings()));
  PutInt(bytes, 68, 38400);
  testutil::WriteFile(path, bytes + std::string(20, '\x7f'));
  DataFileRead read = ReadDataFile(path);
  EXPECT_EQ(read.record.BaudRate, 38400);
  std::string error;
  ASSERT_TRUE(WriteDataFile(path, read.record, error)) << error;
  EXPECT_EQ(testutil::ReadFile(path), bytes);
}

// The error text carries the system's reason, so "No such file" appears in it.
TEST(DataFile, WriteIntoAMissingFolderReportsWhy) {
  testutil::TempDir dir;
  std::string error;
  EXPECT_FALSE(WriteDataFile(dir / "no-such-folder/Trelvisor.dat", DefaultSettings(), error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(DataFile, TwoProgramsSavingAtOnceBothSucceed) {
  // Two instances that end together write the same file at the same moment: each write has a
  // temporary file of its own, so neither loses its rename, and the file is one whole record.
  testutil::TempDir dir;
  const std::string path = dir / kDataFileName;
  SettingsRecord records[2] = {DefaultSettings(), DefaultSettings()};
  records[1].BaudRate = 38400;
  // Each child writes 200 times and reports a failure only through its exit status; _exit leaves
  // the parent's test state and exit handlers untouched.
  pid_t children[2];
  for (int k = 0; k < 2; ++k) {
    children[k] = ::fork();
    ASSERT_GE(children[k], 0);
    if (children[k] == 0) {
      std::string error;
      for (int i = 0; i < 200; ++i) {
        if (!WriteDataFile(path, records[k], error)) ::_exit(1);
      }
      ::_exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  const DataFileRead read = ReadDataFile(path);
  // Whichever rename came last, the file must hold one record whole, not a mix of the two.
  EXPECT_TRUE(read.record == records[0] || read.record == records[1]);
  EXPECT_EQ(std::filesystem::file_size(path), kSettingsRecordSize);
  EXPECT_EQ(testutil::EntriesIn(dir.path()), 1u) << "a temporary file was left behind";
}

// U+00E4 fits in one UTF-16 unit, so the fourth unit (offset 4 + 6) is E4 00, and decoding gives
// back the same UTF-8 text.
TEST(DataFile, NonAsciiPortTextsSurviveAsUtf16) {
  SettingsRecord r = DefaultSettings();
  r.Port = "Gerät   /dev/ttyUSB0";
  const auto bytes = EncodeSettings(r);
  EXPECT_EQ(bytes[4 + 2 * 3], 0xE4);  // "ä" as one UTF-16 unit
  EXPECT_EQ(bytes[4 + 2 * 3 + 1], 0x00);
  EXPECT_EQ(DecodeSettings(bytes.data(), bytes.size()).Port, r.Port);
}
