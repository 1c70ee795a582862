/*
 * Tests how IniFile reads settings files that are loose or damaged, and how it writes them back
 * only when that is safe. Each test writes a file into a TempDir and builds an IniFile on that
 * path, which reads the file at construction. It then queries ReadString, ReadInteger, Sections
 * and Keys, or changes values with WriteString and WriteInteger and commits them with UpdateFile.
 * State and ReadError tell how the read went. UpdateFile throws EIniFileError, leaving the old
 * file and no temporary behind, when the file was not read whole, belongs to another user, or
 * cannot be written.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <functional>

#include "common/OtherUser.h"
#include "common/ScopedUmask.h"
#include "common/TempDir.h"

namespace {

using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;
using namespace std::string_literals;

// What a file of the desktop program looks like, with the oddities a hand edit or another tool leaves.
constexpr const char* kSample =
    "; kept as written\r\n"
    "[Trelvisor]\r\n"
    "Port=COM3\r\n"
    "  baudrate =  9600  \r\n"
    "Protocol=SiRF\r\n"
    "\r\n"
    "[NMEA]\n"
    "GGA_UpdateRate=300\n"
    "GSA_UpdateRate=abc\n"
    "GGA=5\n"
    "Odd line without equals sign\n"
    "GGA_UpdateRate=7\n"
    "[Other]\r"
    "Key=a=b\r";

// kSample mixes CRLF, LF-only and CR-only line ends, so one file proves all three split lines.
// Section and key names are asked for in a case other than the file's, and the blanks around
// "baudrate" and "9600" are trimmed before matching and parsing.
TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCaseAndBlanks) {
  TempDir dir;
  WriteFile(dir / "t.INI", kSample);
  IniFile ini(dir / "t.INI");
  EXPECT_EQ(ini.ReadError(), "");
  EXPECT_EQ(ini.ReadString("trelvisor", "PORT", "COM1"), "COM3");
  EXPECT_EQ(ini.ReadInteger("Trelvisor", "BaudRate", 4800), 9600);
  EXPECT_EQ(ini.ReadString("Trelvisor", "Protocol", "NMEA"), "SiRF");
  EXPECT_EQ(ini.ReadInteger("NMEA", "GGA_UpdateRate", 1), 300) << "the first of two equal keys wins";
  EXPECT_EQ(ini.ReadInteger("NMEA", "GSA_UpdateRate", 5), 5) << "a bad value falls back alone";
  EXPECT_EQ(ini.ReadInteger("NMEA", "GGA", 0), 5);
  EXPECT_EQ(ini.ReadString("NMEA", "MSS", "0"), "0");
  EXPECT_EQ(ini.ReadString("Other", "Key", ""), "a=b") << "CR-only line ends";
  EXPECT_EQ(ini.ReadString("Missing", "Key", "dflt"), "dflt");
  // Sections and Keys give names in file order and in the file's own spelling, not the spelling
  // asked for. The repeated GGA_UpdateRate appears once, and the line without '=' is no key.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Trelvisor", "NMEA", "Other"}));
  EXPECT_EQ(ini.Keys("nmea"), (std::vector<std::string>{"GGA_UpdateRate", "GSA_UpdateRate", "GGA"}));
}

// A value that is not one whole 32-bit number gives the default, -99 here. "$" and "0x" mark
// hexadecimal, and a hex value takes its bit pattern, so "$FFFFFFFF" is -1. Decimal "2147483648"
// overflows and "$100000000" needs 33 bits, so both fall back.
TEST(IniFile, ReadIntegerAcceptsOnlyWholeNumbersThatFit) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  // -2147483647 - 1 spells INT32_MIN, because the literal 2147483648 does not fit an int.
  const Case cases[] = {
      {"42", 42},          {" -7 ", -7},        {"+8", 8},           {"$1F", 31},
      {"0x1f", 31},        {"$FFFFFFFF", -1},   {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},         {"2147483648", -99}, {"$100000000", -99},
      {"", -99},           {"abc", -99},        {"12abc", -99},      {"1.5", -99},
      {"--1", -99},        {"$", -99},          {"0x", -99},         {"- 1", -99},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // Each case overwrites the same file and reads it with a fresh IniFile, so nothing carries
    // over from the case before.
    WriteFile(dir / "n.ini", std::string("[S]\nK=") + c.text + "\n");
    EXPECT_EQ(IniFile(dir / "n.ini").ReadInteger("S", "K", -99), c.expected) << "value '" << c.text << "'";
  }
}

TEST(IniFile, DamagedOrMissingFilesGiveDefaultsAndKeepWhatIsReadable) {
  struct Case {
    const char* name;
    std::string content;
    const char* port;  // expected ReadString("Trelvisor", "Port", "COM1")
    int32_t baud;      // expected ReadInteger("Trelvisor", "BaudRate", 4800)
  };
  // Entries before a cut stay readable. A header without its closing bracket opens no section, so
  // the Port under it is not found. A value holding a NUL byte is no whole number and falls back.
  const Case cases[] = {
      {"empty", "", "COM1", 4800},
      {"cut inside a key", "[Trelvisor]\r\nPort=COM2\r\nBaudR", "COM2", 4800},
      {"cut inside a header", "[Trelvisor]\r\nPort=COM2\r\n[NM", "COM2", 4800},
      {"header without bracket", "[Trelvisor\r\nPort=COM2\r\n", "COM1", 4800},
      {"binary noise around the entries",
       "\x00\xff\xfe\r\n[Trelvisor]\r\n\x01\x02garbage\r\nPort=COM4\r\n\xa0\xa2\x00\r\nBaudRate=19200\r\n"s,
       "COM4", 19200},
      {"no line end at all", "[Trelvisor]", "COM1", 4800},
      {"value with a NUL byte", "[Trelvisor]\nBaudRate=96\x00" "00\n"s, "COM1", 4800},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFile(dir / "d.ini", c.content);
    IniFile ini(dir / "d.ini");
    EXPECT_EQ(ini.ReadString("Trelvisor", "Port", "COM1"), c.port) << c.name;
    EXPECT_EQ(ini.ReadInteger("Trelvisor", "BaudRate", 4800), c.baud) << c.name;
  }

  IniFile missing(dir / "absent.ini");
  // For a missing file, ReadError holds the system's error text and every read returns its
  // default.
  EXPECT_EQ(missing.ReadError(), "No such file or directory");
  EXPECT_EQ(missing.ReadString("Trelvisor", "Port", "COM1"), "COM1");

  IniFile folder(dir.path().string());  // a folder where the file should be
  EXPECT_NE(folder.ReadError(), "");
  EXPECT_EQ(folder.ReadInteger("Trelvisor", "BaudRate", 4800), 4800);
}

// Writes match section and key without regard to case and replace the existing line in place. A
// key that is new goes at the end of its section, and a section that is new is added to the file.
TEST(IniFile, WritingKeepsUnchangedLinesAndRoundTrips) {
  TempDir dir;
  WriteFile(dir / "t.INI", kSample);
  {
    IniFile ini(dir / "t.INI");
    ini.WriteString("TRELVISOR", "port", "/dev/ttyUSB0");
    ini.WriteInteger("Trelvisor", "BaudRate", 38400);
    ini.WriteInteger("NMEA", "GGA_UpdateRate", 44);
    ini.WriteInteger("NMEA", "USER10", 0);
    ini.WriteString("New", "Line", "first\r\nInjected=1");
    ini.WriteInteger("New", "Negative", -12);
    ini.UpdateFile();
  }
  IniFile back(dir / "t.INI");
  EXPECT_EQ(back.ReadString("Trelvisor", "Port", ""), "/dev/ttyUSB0");
  EXPECT_EQ(back.ReadInteger("Trelvisor", "BaudRate", 0), 38400);
  EXPECT_EQ(back.ReadString("Trelvisor", "Protocol", ""), "SiRF");
  EXPECT_EQ(back.ReadInteger("NMEA", "GGA_UpdateRate", 0), 44);
  EXPECT_EQ(back.ReadInteger("NMEA", "USER10", 9), 0);
  EXPECT_EQ(back.ReadString("NMEA", "GSA_UpdateRate", ""), "abc");
  EXPECT_EQ(back.ReadString("Other", "Key", ""), "a=b");
  EXPECT_EQ(back.ReadString("New", "Line", ""), "first") << "a line break cannot make a second entry";
  EXPECT_FALSE(back.ValueExists("New", "Injected"));
  EXPECT_EQ(back.ReadInteger("New", "Negative", 0), -12);

  const std::string text = ReadFile(dir / "t.INI");
  // rfind at position 0 tests for a prefix. The comment and header are untouched, and the changed
  // line keeps the file's key spelling "Port".
  EXPECT_EQ(text.rfind("; kept as written\r\n[Trelvisor]\r\nPort=/dev/ttyUSB0\r\n", 0), 0u) << text;
  // The odd line survives, now ending in CRLF, the line end that written lines get.
  EXPECT_NE(text.find("Odd line without equals sign\r\n"), std::string::npos);
  EXPECT_NE(text.find("USER10=0\r\n[Other]"), std::string::npos) << "new key at the end of its section";
}

TEST(IniFile, NewFileGetsTheUsualPermissionsAndAnExistingFileKeepsItsOwn) {
  TempDir dir;
  IniFile fresh(dir / "new.INI");
  fresh.WriteInteger("S", "K", 1);
  {
    // With umask 022 the new file must come out 0644. The second half shows that a file with its
    // own mode 0600 keeps it after a rewrite.
    const testutil::ScopedUmask mask(022);
    fresh.UpdateFile();
  }
  struct stat st {};
  ASSERT_EQ(::stat((dir / "new.INI").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  ASSERT_EQ(::chmod((dir / "new.INI").c_str(), 0600), 0);
  IniFile again(dir / "new.INI");
  again.WriteInteger("S", "K", 2);
  again.UpdateFile();
  ASSERT_EQ(::stat((dir / "new.INI").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(IniFile(dir / "new.INI").ReadInteger("S", "K", 0), 2);
}

// After UpdateFile, link.INI is no longer a symbolic link, while real.INI, which it pointed at,
// keeps its old content.
TEST(IniFile, WritingASymbolicLinkReplacesTheLinkAndLeavesWhatItPointsAt) {
  TempDir dir;
  WriteFile(dir / "real.INI", "[S]\nK=1\n");
  std::filesystem::create_symlink("real.INI", dir / "link.INI");
  IniFile ini(dir / "link.INI");
  EXPECT_EQ(ini.ReadInteger("S", "K", 0), 1);
  ini.WriteInteger("S", "K", 2);
  ini.UpdateFile();
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "link.INI"));
  EXPECT_EQ(IniFile(dir / "link.INI").ReadInteger("S", "K", 0), 2);
  EXPECT_EQ(ReadFile(dir / "real.INI"), "[S]\nK=1\n");
}

TEST(IniFile, AFileThatWasNotReadWholeIsNeverWritten) {
  // The first megabyte holds a value; what lies beyond would be lost by a write of the document.
  const std::string large = "[Trelvisor]\r\nPort=COM5\r\n" + std::string(IniFile::kMaxFileSize, ';') +
                            "\r\n[NMEA]\r\nGGA=0\r\n";
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    IniFile::ReadState state;
    const char* reason;
    const char* port;  // as read
  };
  const Case cases[] = {
      {"larger than 1 MB", [&](const std::string& p) { WriteFile(p, large); }, IniFile::ReadState::Truncated,
       "File too large", "COM5"},
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
       IniFile::ReadState::Unreadable, "Is a directory", ""},
      {"a pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, IniFile::ReadState::Unreadable,
       "Not a regular file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "t.INI";
    c.make(path);
    // The type is recorded first so that the test can see the folder or pipe was not replaced by a
    // regular file.
    const std::filesystem::file_status before = std::filesystem::status(path);

    // This relies on the constructor returning for a FIFO that has no writer, rather than
    // blocking.
    IniFile ini(path);
    EXPECT_EQ(ini.State(), c.state);
    EXPECT_EQ(ini.ReadError(), c.reason);
    EXPECT_EQ(ini.ReadString("Trelvisor", "Port", ""), c.port);
    ini.WriteString("Trelvisor", "Port", "COM6");
    try {
      ini.UpdateFile();
      ADD_FAILURE() << "written";
    } catch (const EIniFileError& e) {
      // The message joins the path with the same reason that ReadError gave.
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + path + " (" + c.reason + ")");
    }
    EXPECT_EQ(std::filesystem::status(path).type(), before.type());
    if (c.state == IniFile::ReadState::Truncated) {
      // Comparing with == inside EXPECT_TRUE keeps a failure from printing the megabyte-long file.
      EXPECT_TRUE(ReadFile(path) == large) << "the file was written";
    }
  }
  // A missing parent folder gives Missing, not Unreadable.
  EXPECT_EQ(IniFile("/nonexistent/t.INI").State(), IniFile::ReadState::Missing);
}

// Another user's file is read, but a save would replace it with this user's file: it is not written.
TEST(IniFile, AnotherUsersFileIsReadButNeverWritten) {
  TempDir dir;
  const std::string path = dir / "t.INI";
  const std::string content = "[Trelvisor]\r\nPort=COM5\r\n; the administrator's note\r\n";
  WriteFile(path, content);
  ::chmod(path.c_str(), 0644);
  if (!testutil::GiveToAnotherUser(path)) GTEST_SKIP() << testutil::kNoOtherUser;

  IniFile ini(path);
  EXPECT_EQ(ini.State(), IniFile::ReadState::OtherOwner);
  // The reason names the owner by user name.
  EXPECT_EQ(ini.ReadError(), "it belongs to the user 'nobody'");
  EXPECT_EQ(ini.ReadString("Trelvisor", "Port", ""), "COM5");
  ini.WriteString("Trelvisor", "Port", "COM6");
  try {
    ini.UpdateFile();
    ADD_FAILURE() << "written";
  } catch (const EIniFileError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + path + " (it belongs to the user 'nobody')");
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, testutil::NobodyUid());
  EXPECT_EQ(ReadFile(path), content);
}

TEST(IniFile, FailedWriteNamesFileAndReasonAndLeavesNothingBehind) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string file;
    const char* reason;
  };
  // The file inside the folder is checked at the end to prove the failed write left the folder's
  // content alone.
  std::filesystem::create_directory(dir / "is-a-folder.INI");
  WriteFile(dir.path() / "is-a-folder.INI" / "inside", "x");
  const Case cases[] = {
      {"folder missing", dir / "no-such-folder/t.INI", "No such file or directory"},
      {"a folder in the way", dir / "is-a-folder.INI", "Is a directory"},
  };
  for (const Case& c : cases) {
    IniFile ini(c.file);
    ini.WriteString("Trelvisor", "Port", "COM2");
    try {
      ini.UpdateFile();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EIniFileError& e) {
      // fileName and reason carry the two parts that what() combines.
      EXPECT_EQ(e.fileName(), c.file) << c.name;
      EXPECT_EQ(e.reason(), c.reason) << c.name;
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + c.file + " (" + c.reason + ")");
    }
  }
  // Only what the test made is there: no temporary file was left.
  EXPECT_EQ(testutil::EntriesIn(dir.path()), 1u);
  EXPECT_EQ(ReadFile(dir / "is-a-folder.INI/inside"), "x");
}

TEST(IniFile, FailedWriteKeepsTheOldFile) {
  // A full disk is simulated with a file size limit: the write of the temporary file fails with
  // EFBIG, and the settings file must still hold its old content.
  TempDir dir;
  const std::string old = "[Trelvisor]\r\nPort=COM7\r\n";
  WriteFile(dir / "t.INI", old);
  IniFile ini(dir / "t.INI");
  // A 4000-byte value cannot fit under the 100-byte limit set below.
  ini.WriteString("Trelvisor", "Port", std::string(4000, 'x'));
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // With SIGXFSZ ignored, going over the limit makes the write fail with EFBIG instead of ending
  // the test process.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  EXPECT_THROW(ini.UpdateFile(), EIniFileError);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  // The limit and signal are restored before the file is read, so the checks run under normal
  // conditions.
  EXPECT_EQ(ReadFile(dir / "t.INI"), old);
  EXPECT_EQ(testutil::EntriesIn(dir.path()), 1u);
}

}  // namespace
