// The settings file as the main window reads it at start and writes it at close.
#include <gtest/gtest.h>

#include <QLabel>

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "SessionFixture.h"
#include "common/InaccessiblePath.h"
#include "common/OtherUser.h"

namespace {

using desktoptest::SessionTest;

TEST_F(SessionTest, NoFileStartsOnDefaultsAndClosingWritesAll23Keys) {
  Start();
  EXPECT_EQ(form->Comm.ComName(), "COM1");
  EXPECT_EQ(form->ComName->text(), "1");
  EXPECT_EQ(form->Comm.BaudRate(), 4800u);
  EXPECT_EQ(form->BaudRate->text(), "4800");
  EXPECT_EQ(form->SR.Protocol(), gpNMEA);
  // A protocol read from the file is no synchronised line: nothing has decoded yet.
  EXPECT_FALSE(form->LED_BaudRate->Down());
  EXPECT_FALSE(form->LED_Com->Down());
  EXPECT_FALSE(form->Comm.Connected());
  const IniFile file = CloseAndRead();
  EXPECT_EQ(file.Keys("Trelvisor").size() + file.Keys("NMEA").size(), 23u);
  EXPECT_EQ(file.ReadString("Trelvisor", "Protocol", ""), "NMEA");
  const char* rates[] = {"1", "1", "5", "5", "1", "1", "0", "0", "0", "0"};
  const char* names[] = {"GGA", "GLL", "GSA", "GSV", "RMC", "VTG", "MSS", "USER8", "USER9", "USER10"};
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(file.ReadString("NMEA", std::string(names[k]) + "_UpdateRate", ""), rates[k]) << names[k];
    EXPECT_EQ(file.ReadString("NMEA", names[k], ""), k < 6 ? "1" : "0") << names[k];
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(SessionTest, ValuesAreReadIntoThePortAndTheRecordAndWrittenBack) {
  struct Case {
    const char* port;
    const char* protocol;
    const char* portLabel;
    const char* portWritten;
    TGPSProtocol read;
    const char* protocolWritten;
  };
  const Case cases[] = {
      {"7", "auto", "7", "COM7", gpAutoDetect, "Auto"},
      {"COM0", "xyz", "1", "COM1", gpAutoDetect, "Auto"},
      {"com12", "sirf", "12", "COM12", gpSiRF, "SiRF"},
      {"COM256", "AUTOPROTOCOL", "256", "COM256", gpAutoProtocol, "AutoProtocol"},
      {"/dev/ttyUSB0", "NMEA", "ttyUSB0", "/dev/ttyUSB0", gpNMEA, "NMEA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    WriteSettings(c.port, "9600", c.protocol, "[NMEA]\r\nGGA_UpdateRate=300\r\nGGA=5\r\nMSS=1\r\n");
    Start();
    EXPECT_EQ(form->ComName->text(), c.portLabel);
    EXPECT_EQ(form->SR.Protocol(), c.read);
    EXPECT_FALSE(form->LED_BaudRate->Down());
    EXPECT_EQ(form->SR.FBaudRate, 9600);
    EXPECT_EQ(form->SR.FSwitchNMEA.Rates[0].Rate, 44);
    EXPECT_TRUE(form->SR.FMsgEnabled[6]);
    const IniFile file = CloseAndRead();
    EXPECT_EQ(file.ReadString("Trelvisor", "Port", ""), c.portWritten);
    EXPECT_EQ(file.ReadString("Trelvisor", "Protocol", ""), c.protocolWritten);
    EXPECT_EQ(file.ReadString("Trelvisor", "BaudRate", ""), "9600");
    EXPECT_EQ(file.ReadString("NMEA", "GGA_UpdateRate", ""), "44");
    EXPECT_EQ(file.ReadString("NMEA", "GGA", ""), "1");
    EXPECT_EQ(file.ReadString("NMEA", "MSS", ""), "1");
    form.reset();
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(SessionTest, BadBaudRateIsReportedAndCostsOnlyItself) {
  WriteSettings("COM3", "abc", "SiRF", "[NMEA]\r\nGSA_UpdateRate=9\r\nVTG=0\r\n");
  Start();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "'abc' is not a valid integer value");
  EXPECT_EQ(form->Comm.BaudRate(), 4800u);
  EXPECT_EQ(form->SR.Protocol(), gpSiRF);
  EXPECT_FALSE(form->LED_BaudRate->Down());
  EXPECT_EQ(form->SR.FSwitchNMEA.Rates[2].Rate, 9);
  EXPECT_FALSE(form->SR.FMsgEnabled[5]);
  const IniFile file = CloseAndRead();
  EXPECT_EQ(file.ReadString("Trelvisor", "BaudRate", ""), "4800");
  EXPECT_EQ(file.ReadString("Trelvisor", "Protocol", ""), "SiRF");
  EXPECT_EQ(file.ReadString("NMEA", "GSA_UpdateRate", ""), "9");
  EXPECT_EQ(file.ReadString("NMEA", "VTG", ""), "0");
}

TEST_F(SessionTest, AFileThatCannotBeReadWholeIsReportedAtStartAndLeftAsItIsAtClose) {
  // Its first megabyte holds a port; the sections beyond it would be lost by writing the rest back.
  const std::string large = "[Trelvisor]\r\nPort=COM5\r\n" + std::string(IniFile::kMaxFileSize, ';') +
                            "\r\n[Other]\r\nKey=kept\r\n";
  struct Case {
    const char* name;
    const char* reason;
    std::string content;  // the file's, or "" for a folder of that name
    bool locked;          // another user's, mode 000
    const char* port;     // the port the window starts on
    const char* more;     // what the message says after the reason
  };
  const Case cases[] = {
      {"another user's file", "Permission denied", "[Trelvisor]\r\nPort=COM5\r\nComment=mine\r\n", true, "COM1", ""},
      {"a folder", "Is a directory", "", false, "COM1", ""},
      {"larger than 1 MB", "File too large", large, false, "COM5", ": only its first 1 MB was read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(IniPath());
    errors.clear();
    if (c.content.empty()) {
      std::filesystem::create_directory(IniPath());
    } else {
      testutil::WriteFile(IniPath(), c.content);
    }
    std::optional<testutil::InaccessiblePath> locked;
    if (c.locked) {
      locked.emplace(IniPath());
      if (!locked->Holds()) GTEST_SKIP() << "this test cannot make a file unreadable";
    }
    Start();
    EXPECT_EQ(errors, std::vector<std::string>{"Unable to read " + IniPath() + " (" + c.reason + ")" + c.more +
                                               "\nThe file is left as it is: the settings of this run will not be saved."});
    EXPECT_EQ(form->Comm.ComName(), c.port);
    form->show();
    form->close();
    form.reset();
    locked.reset();
    EXPECT_EQ(errors.size(), 1u) << "at close";
    if (c.content.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(IniPath()));
    } else {
      const std::string now = testutil::ReadFile(IniPath());
      EXPECT_EQ(now.size(), c.content.size());
      EXPECT_TRUE(now == c.content) << "the file was written";
    }
  }
}

// A readable settings file of another user (an administrator's, in a shared program folder) is used
// and reported at start, and left as it is at close: a save would hand it to this user.
TEST_F(SessionTest, AnotherUsersReadableFileIsUsedReportedAndLeftAsItIs) {
  WriteSettings("COM5", "9600", "SiRF", "; kept for everyone\r\n");
  const std::string before = testutil::ReadFile(IniPath());
  if (!testutil::GiveToAnotherUser(IniPath())) GTEST_SKIP() << testutil::kNoOtherUser;
  Start();
  EXPECT_EQ(errors, std::vector<std::string>{IniPath() + " was read, but it belongs to the user 'nobody'." +
                                             "\nThe file is left as it is: the settings of this run will not be saved."});
  EXPECT_EQ(form->Comm.ComName(), "COM5");
  EXPECT_EQ(form->Comm.BaudRate(), 9600u);
  form->Comm.SetComName("COM7");
  form->show();
  form->close();
  form.reset();
  EXPECT_EQ(errors.size(), 1u) << "at close";
  EXPECT_EQ(testutil::ReadFile(IniPath()), before);
  struct stat st {};
  ASSERT_EQ(::stat(IniPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, testutil::NobodyUid());
}

// Settings shipped beside an installed program (an administrator's file, the folder not writable)
// are read while the user has no file of their own; the user's own file is then written, and the
// shipped one is left alone without a word.
TEST_F(SessionTest, AnotherUsersShippedFileIsReadAndTheUsersOwnFileWritten) {
  WriteSettings("COM5", "9600", "SiRF");
  const std::string before = testutil::ReadFile(IniPath());
  if (!testutil::GiveToAnotherUser(IniPath())) GTEST_SKIP() << testutil::kNoOtherUser;
  TMainFormOptions options = Options();
  const std::string own = dir / "user/Trelvisor.INI";
  std::filesystem::create_directory(dir / "user");
  options.SettingsWritePath = own;
  Start(std::move(options));
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(form->Comm.ComName(), "COM5");
  form->Comm.SetComName("COM7");
  form->close();
  form.reset();
  EXPECT_TRUE(errors.empty()) << "at close";
  EXPECT_EQ(testutil::ReadFile(IniPath()), before);
  EXPECT_EQ(IniFile(own).ReadString("Trelvisor", "Port", ""), "COM7");
}

// The user's own read-only settings file is used, and left as it is at close with the reason: the
// user made it so to keep it.
TEST_F(SessionTest, TheUsersReadOnlyFileIsUsedAndLeftAsItIsWithTheReason) {
  WriteSettings("COM5", "9600", "SiRF");
  const std::string before = testutil::ReadFile(IniPath());
  ASSERT_EQ(::chmod(IniPath().c_str(), 0444), 0);
  Start();
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(form->Comm.ComName(), "COM5");
  form->Comm.SetComName("COM7");
  form->show();
  form->close();
  EXPECT_EQ(errors, std::vector<std::string>{"Unable to write to " + IniPath() + " (it is read-only)"});
  EXPECT_EQ(testutil::ReadFile(IniPath()), before);
}

TEST_F(SessionTest, UnwritableFileIsReportedAndTheWindowStillCloses) {
  WriteSettings("COM3", "9600", "SiRF");
  TMainFormOptions options = Options();
  // A folder where the file should be: no one, root included, can replace it with a file.
  options.SettingsWritePath = dir / "blocked";
  std::filesystem::create_directories(options.SettingsWritePath + "/Trelvisor.INI");
  options.SettingsWritePath += "/Trelvisor.INI";
  const std::string target = options.SettingsWritePath;
  Start(std::move(options));
  form->show();
  form->close();
  EXPECT_FALSE(form->isVisible());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Unable to write to " + target, 0), 0u) << errors[0];
  EXPECT_TRUE(std::filesystem::is_directory(target));
}

}  // namespace
