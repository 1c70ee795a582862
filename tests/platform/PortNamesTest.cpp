#include "platform/PortNames.h"

#include "common/PortTree.h"
#include "common/PtyPair.h"
#include "common/TempDir.h"
#include "common/UnixSocket.h"
#include "platform/TtyDevice.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

bool InGroup(gid_t gid) {
  if (getegid() == gid) return true;
  int n = getgroups(0, nullptr);
  std::vector<gid_t> groups(n > 0 ? n : 0);
  if (n > 0) getgroups(n, groups.data());
  for (gid_t g : groups)
    if (g == gid) return true;
  return false;
}

TEST(PortNames, Normalize) {
  struct Case {
    const char* text;
    const char* name;
  } cases[] = {
      {"com3", "COM3"},      {"Com7", "COM7"},    {"COM7", "COM7"},   {"3", "COM3"},
      {"COM256", "COM256"},  {"COM0", "COM1"},    {"COM257", "COM1"}, {"COMX", "COM1"},
      {"", "COM1"},          {"\\\\.\\COM5", "COM1"}, {"COM", "COM1"}, {"COM5 ", "COM1"},
      {" 5", "COM1"},        {"COM-3", "COM1"},   {"COM+12", "COM12"}, {"COM007", "COM7"},
      {"COM99999999999999999999", "COM1"},
      // Device paths are kept as they are.
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"/dev/serial/by-id/usb-Prolific-if00-port0", "/dev/serial/by-id/usb-Prolific-if00-port0"},
      {"/tmp/gpsA", "/tmp/gpsA"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeComName(c.text), c.name) << '"' << c.text << '"';
}

TEST(PortNames, DeviceAndLabel) {
  struct Case {
    const char* name;
    const char* device;
    const char* label;
  } cases[] = {
      {"COM1", "/dev/ttyS0", "1"},
      {"COM3", "/dev/ttyS2", "3"},
      {"COM256", "/dev/ttyS255", "256"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0", "ttyUSB0"},
      {"/dev/pts/3", "/dev/pts/3", "pts/3"},
      {"/dev/serial/by-id/usb-FTDI_FT232R-if00-port0", "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
       "usb-FTDI_FT232R-if00-port0"},
      {"/tmp/gpsA", "/tmp/gpsA", "gpsA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DevicePathFor(c.name), c.device) << c.name;
    EXPECT_EQ(PortLabel(c.name), c.label) << c.name;
  }
  EXPECT_EQ(DevicePathFor("com4", "/tmp/fake-dev"), "/tmp/fake-dev/ttyS3");
}

TEST(PortNames, SameDeviceFollowsLinksAndOpensNothing) {
  testutil::PortTree tree;
  tree.AddPort("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0", "usb-serial/pl2303", "");
  tree.AddPort("ttyUSB1", "usb1/1-2/1-2:1.0/ttyUSB1", "usb-serial/pl2303", "");
  tree.AddById("usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0", "ttyUSB0");
  const std::string byId = tree.Dev("serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0");
  EXPECT_TRUE(SamePortDevice(byId, tree.Dev("ttyUSB0")));
  EXPECT_TRUE(SamePortDevice(tree.Dev("ttyUSB0"), byId));
  EXPECT_TRUE(SamePortDevice(tree.Dev("ttyUSB1"), tree.Dev("ttyUSB1")));
  EXPECT_FALSE(SamePortDevice(byId, tree.Dev("ttyUSB1")));
  EXPECT_FALSE(SamePortDevice(tree.Dev("ttyUSB2"), tree.Dev("ttyUSB2"))) << "no such device";
  EXPECT_FALSE(SamePortDevice("", ""));
}

TEST(PortNames, AvailabilityAndItsReasons) {
  testutil::PtyPair pty;
  PortAvailability free = CheckPortAvailable(pty.Path());
  EXPECT_TRUE(free.available) << free.reason;

  TtyDevice holder;
  ASSERT_EQ(holder.Open(pty.Path()), 0);
  PortAvailability busy = CheckPortAvailable(pty.Path());
  EXPECT_FALSE(busy.available);
  EXPECT_EQ(busy.reason, pty.Path() + ": the port is in use by another program");
  holder.Close();
  EXPECT_TRUE(CheckPortAvailable(pty.Path()).available) << "free again after the holder closed";

  PortAvailability missing = CheckPortAvailable("/dev/ttyNOPE7");
  EXPECT_FALSE(missing.available);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_EQ(missing.reason, "/dev/ttyNOPE7: there is no such serial port (is the receiver plugged in?)");

  // COMn means a ttyS device below the device root.
  PortAvailability com = CheckPortAvailable("COM2", "/tmp/no-such-dev-root");
  EXPECT_EQ(com.reason, "/tmp/no-such-dev-root/ttyS1: there is no such serial port (is the receiver plugged in?)");

  PortAvailability notTty = CheckPortAvailable("/dev/null");
  EXPECT_FALSE(notTty.available);
  EXPECT_EQ(notTty.reason, "/dev/null: this is not a serial port");

  // A file that is there with nothing behind it (as /dev/tty is to a program without a terminal).
  testutil::TempDir dir;
  const std::string socketPath = dir / "receiver";
  testutil::UnixSocket socket(socketPath, false);
  ASSERT_GE(socket.Fd(), 0) << socket.Error();
  PortAvailability nothingBehind = CheckPortAvailable(socketPath);
  EXPECT_FALSE(nothingBehind.available);
  EXPECT_EQ(nothingBehind.error, ENXIO);
  EXPECT_EQ(nothingBehind.reason, socketPath + ": the device file is there, but no device is behind it");
}

TEST(PortNames, TheSystemConsoleIsRefusedWithoutBeingOpened) {
  // ttyS0 is the kernel's console, ttyS1 a free UART; both nodes lead to ptys, so that opening one
  // would show as its line switched to raw mode.
  testutil::PtyPair console;
  testutil::PtyPair uart;
  testutil::PortTree tree;
  tree.AddConsoleUart("ttyS0", console);
  tree.AddPort("ttyS1", "pnp0/00:05", "pnp/serial", "4");
  tree.LinkNode("ttyS1", uart.Path());
  tree.AddById("usb-console-adapter-if00", "ttyS0");

  const std::string refusal = ": this port is the system console; it is not opened for a receiver";
  struct Case {
    std::string name;
    std::string path;  // as the reason names it
  } cases[] = {
      {"COM1", tree.Dev("ttyS0")},
      {tree.Dev("ttyS0"), tree.Dev("ttyS0")},
      {tree.Dev("serial/by-id/usb-console-adapter-if00"), tree.Dev("serial/by-id/usb-console-adapter-if00")},
      {tree.Dev("console"), tree.Dev("console")},
  };
  for (const Case& c : cases) {
    const PortAvailability probe = CheckPortAvailable(c.name, tree.Dev(), tree.Sys());
    EXPECT_FALSE(probe.available) << c.name;
    EXPECT_EQ(probe.error, EBUSY) << c.name;
    EXPECT_EQ(probe.reason, c.path + refusal);
  }
  EXPECT_FALSE(console.SlaveLine().raw) << "the console was opened";

  const PortAvailability free = CheckPortAvailable("COM2", tree.Dev(), tree.Sys());
  EXPECT_TRUE(free.available) << free.reason;
  // Without a console list every port is allowed.
  EXPECT_TRUE(CheckPortAllowed(tree.Dev("ttyS0"), tree.Dev("no-sys"), tree.Dev()).available);
}

// An open refused for its permissions: the reason names the group to join only where joining it
// would help.
struct DeniedCase {
  const char* name;
  mode_t mode;
  std::string reason;
};

void ExpectDeniedReasons(const std::string& path, const std::vector<DeniedCase>& cases) {
  for (const DeniedCase& c : cases) {
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(PortOpenFailureReason(path, EACCES), c.reason) << c.name;
  }
}

TEST(PortNames, DeniedAccessToAPortNoOneMayUseSaysSo) {
  testutil::TempDir dir;
  const std::string path = dir / "ttyS9";
  testutil::WriteFile(path, "");
  const std::string denied = path + ": access denied";
  ExpectDeniedReasons(path, {
      {"no one may use it", 0000, denied + "; the port's permissions allow no one to use it"},
      {"read only for all", 0444, denied + "; the port's permissions allow no one to use it"},
  });
}

// The port belongs to 'dialout', a group the user is not in.
TEST(PortNames, DeniedAccessToAGroupsPortNamesTheGroupOnlyWhereJoiningItHelps) {
  testutil::TempDir dir;
  const std::string path = dir / "ttyS9";
  testutil::WriteFile(path, "");
  const group* dialout = getgrnam("dialout");
  if (!dialout || InGroup(dialout->gr_gid) || chown(path.c_str(), static_cast<uid_t>(-1), dialout->gr_gid) != 0)
    GTEST_SKIP() << "no group 'dialout' that the user is outside of and may give a file to";
  const std::string denied = path + ": access denied";
  ExpectDeniedReasons(path, {
      {"the group may", 0660,
       denied + "; the user is not in the group 'dialout' (add the user to it and log in again)"},
      {"only its owner may", 0600, denied},
  });
}

// What both programs say when a port that was open goes away.
TEST(PortNames, ALostPortIsNamedWithWhyItIsGone) {
  const std::string unplugged = "The device hung up: it was unplugged, or its other end was closed";
  const struct {
    int error;
    std::string reason;
  } cases[] = {
      {EIO, unplugged + " (Input/output error)."},
      {0, unplugged + " (Input/output error)."},  // a hang-up the system gave no number for
      {ENXIO, unplugged + " (No such device or address)."},
      {ENODEV, unplugged + " (No such device)."},
      {EBADF, "The port could not be read (Bad file descriptor)."},
  };
  for (const auto& c : cases) EXPECT_EQ(PortLostReason(c.error), c.reason) << c.error;
  EXPECT_EQ(PortLostText("/dev/ttyUSB0", "Why."), "Lost the /dev/ttyUSB0 port!\nWhy.");
  EXPECT_EQ(PortLostText("ftdi_sio   ttyUSB0", "Why."), "Lost the ftdi_sio   ttyUSB0 port!\nWhy.");
}

}  // namespace
