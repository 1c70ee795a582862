/*
 * Checks the port entry text: DeviceNameOf takes what follows the last run of blanks, ignoring
 * trailing blanks. DevicePathOf turns that name into a /dev path, and MakePortText builds an entry
 * from a driver and a device.
 */
#include "handheld/core/PortText.h"

#include <gtest/gtest.h>

using namespace handheld;

TEST(PortText, DeviceIsTheTextAfterTheLastBlankRun) {
  struct Case {
    const char* text;
    const char* device;
    const char* path;
  };
  // COM n maps to ttyS n-1, so COM1 gives ttyS0 and COM9 gives ttyS8. COM0 and COM257 get no path,
  // and a name already starting with /dev is kept as it is.
  const Case cases[] = {
      {"Serial   COM1:", "COM1:", "/dev/ttyS0"},
      {"Serial   COM9:", "COM9:", "/dev/ttyS8"},
      {"ftdi_sio   ttyUSB0", "ttyUSB0", "/dev/ttyUSB0"},
      {"pty   /dev/pts/12", "/dev/pts/12", "/dev/pts/12"},
      {"USB Serial   ttyACM0  ", "ttyACM0", "/dev/ttyACM0"},
      {"COM3", "COM3", "/dev/ttyS2"},
      {"Serial   COM0:", "COM0:", ""},
      {"Serial   COM257:", "COM257:", ""},
      {"", "", ""},
      {"    ", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DeviceNameOf(c.text), c.device);
    EXPECT_EQ(DevicePathOf(DeviceNameOf(c.text)), c.path);
  }
}

TEST(PortText, EntriesKeepTheDeviceWhenTheDriverIsLong) {
  EXPECT_EQ(MakePortText("serial8250", "ttyS0"), "serial8250   ttyS0");
  const std::string longEntry = MakePortText("a_driver_with_a_very_long_name_indeed", "ttyUSB10");
  // The 37-character driver cannot fit in 31 characters, so it is cut short while "ttyUSB10" is
  // kept whole and still read back.
  EXPECT_EQ(longEntry.size(), 31u);
  EXPECT_EQ(DeviceNameOf(longEntry), "ttyUSB10");
  EXPECT_EQ(DeviceNameOf(MakePortText("", "ttyS1")), "ttyS1");
}
