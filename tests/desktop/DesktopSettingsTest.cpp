/*
 * Checks how desktop settings go to and from the INI file: defaults when the file is missing, the
 * exact keys written, a full round trip, and fallback when one value is bad. ReadFrom writes the
 * given text to a temporary INI, parses it, and collects error messages in the caller's vector.
 * The write tests call UpdateFile before a fresh IniFile reads the file back.
 */
#include "desktop/DesktopSettings.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "platform/IniFile.h"

namespace {

using testutil::TempDir;
using testutil::WriteFile;

// The settings are read and returned before the temporary folder is removed on return.
TDesktopSettings ReadFrom(const std::string& text, std::vector<std::string>& errors) {
  TempDir dir;
  WriteFile(dir / "Trelvisor.INI", text);
  IniFile file(dir / "Trelvisor.INI");
  return ReadDesktopSettings(file, errors);
}

TEST(DesktopSettings, MissingFileGivesTheDefaultsAndWritesAll23Keys) {
  TempDir dir;
  std::vector<std::string> errors;
  IniFile missing(dir / "Trelvisor.INI");
  const TDesktopSettings s = ReadDesktopSettings(missing, errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(s.Port, "COM1");
  EXPECT_EQ(s.BaudRate, 4800);
  EXPECT_EQ(s.Protocol, "NMEA");
  // Rates and Switches follow the NMEA key order below, so index 2 is GSA (rate 5) and index 6 is
  // MSS (off).
  EXPECT_EQ(s.Rates, (std::array<uint8_t, 10>{1, 1, 5, 5, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(s.Switches, (std::array<bool, 10>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));

  IniFile out(dir / "Trelvisor.INI");
  WriteDesktopSettings(out, s);
  out.UpdateFile();
  const IniFile back(dir / "Trelvisor.INI");
  // Three keys here plus twenty under NMEA make the 23 of the test's name; the expected order puts
  // Protocol before BaudRate.
  EXPECT_EQ(back.Keys("Trelvisor"), (std::vector<std::string>{"Port", "Protocol", "BaudRate"}));
  const std::vector<std::string> nmeaKeys = {
      "GGA_UpdateRate", "GLL_UpdateRate", "GSA_UpdateRate", "GSV_UpdateRate", "RMC_UpdateRate",
      "VTG_UpdateRate", "MSS_UpdateRate", "USER8_UpdateRate", "USER9_UpdateRate", "USER10_UpdateRate",
      "GGA", "GLL", "GSA", "GSV", "RMC", "VTG", "MSS", "USER8", "USER9", "USER10"};
  EXPECT_EQ(back.Keys("NMEA"), nmeaKeys);
  EXPECT_EQ(back.ReadString("NMEA", "GSA_UpdateRate", ""), "5");
  EXPECT_EQ(back.ReadString("NMEA", "VTG", ""), "1");
  EXPECT_EQ(back.ReadString("NMEA", "MSS", ""), "0");
}

TEST(DesktopSettings, RoundTripKeepsEveryValue) {
  TDesktopSettings s;
  s.Port = "/dev/ttyUSB0";
  s.BaudRate = 38400;
  s.Protocol = "SiRF";
  // 0 and 255 are the two ends of the uint8_t range a rate is stored in.
  s.Rates = {0, 2, 3, 4, 5, 6, 7, 8, 9, 255};
  s.Switches = {false, true, false, true, false, true, false, true, false, true};
  TempDir dir;
  {
    IniFile out(dir / "Trelvisor.INI");
    WriteDesktopSettings(out, s);
    out.UpdateFile();
  }
  std::vector<std::string> errors;
  const IniFile in(dir / "Trelvisor.INI");
  const TDesktopSettings back = ReadDesktopSettings(in, errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(back.Port, s.Port);
  EXPECT_EQ(back.BaudRate, s.BaudRate);
  EXPECT_EQ(back.Protocol, s.Protocol);
  EXPECT_EQ(back.Rates, s.Rates);
  EXPECT_EQ(back.Switches, s.Switches);
}

// One bad value costs only itself: the rest of the file is still read.
TEST(DesktopSettings, BadValuesFallBackOneByOne) {
  struct Case {
    const char* baud;
    int32_t expectBaud;
    const char* expectError;  // "" = none
  };
  // All but the first case fall back to 4800: non-numbers, an empty value, an inner space, a value
  // beyond 32 bits, and integers that are no baud rate.
  const Case cases[] = {
      {"9600", 9600, ""},
      {"abc", 4800, "'abc' is not a valid integer value"},
      {"", 4800, "'' is not a valid integer value"},
      {"96 00", 4800, "'96 00' is not a valid integer value"},
      {"99999999999", 4800, "'99999999999' is not a valid integer value"},
      {"0", 4800, "'0' is not a valid baud rate"},
      {"-1", 4800, "'-1' is not a valid baud rate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    std::vector<std::string> errors;
    const TDesktopSettings s = ReadFrom(std::string("[Trelvisor]\r\nPort=COM7\r\nBaudRate=") + c.baud +
                                            "\r\nProtocol=sirf\r\n[NMEA]\r\nGGA_UpdateRate=300\r\n"
                                            "GSA_UpdateRate=abc\r\nGGA=5\r\nMSS=1\r\nVTG=0\r\n",
                                        errors);
    EXPECT_EQ(s.BaudRate, c.expectBaud);
    if (*c.expectError) {
      // Only the baud rate is reported; the bad GSA rate and the 300 for GGA bring no error.
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], c.expectError);
    } else {
      EXPECT_TRUE(errors.empty());
    }
    // Everything after the bad rate is still read.
    EXPECT_EQ(s.Port, "COM7");
    // The protocol is kept as written, lower case included.
    EXPECT_EQ(s.Protocol, "sirf");
    EXPECT_EQ(s.Rates[0], 44);  // low 8 bits of 300
    EXPECT_EQ(s.Rates[2], 5);   // not a number: default
    // GGA=5 reads as on, and VTG=0 as off.
    EXPECT_TRUE(s.Switches[0]);
    EXPECT_TRUE(s.Switches[6]);
    EXPECT_FALSE(s.Switches[5]);
  }
}

}  // namespace
