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
#include <filesystem>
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

  // On a pseudo-terminal the refusal may also come from a flag that another program set on the tty
  // and that outlives it while the other end stays open; the reason allows for both.
  TtyDevice holder;
  ASSERT_EQ(holder.Open(pty.Path()), 0);
  PortAvailability busy = CheckPortAvailable(pty.Path());
  EXPECT_FALSE(busy.available);
  EXPECT_EQ(busy.error, EBUSY);
  EXPECT_EQ(busy.reason, pty.Path() +
                             ": the port is in use by another program, or one that ended without closing it left it"
                             " locked; a pseudo-terminal stays locked until the program at its other end is restarted");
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
}

// What can never carry a receiver is refused before it is opened, with the reason the open would
// give; a port that is not there is left to the open, which says so.
TEST(PortNames, WhatCanNeverCarryAReceiverIsRefusedWithoutBeingOpened) {
  // Each UART's node leads to a pty in a console's cooked mode, so that opening it would show.
  testutil::PtyPair console;
  testutil::PtyPair emptySlot;
  testutil::PtyPair line;
  testutil::PortTree tree;
  tree.AddConsoleUart("ttyS0", console);
  tree.AddPort("ttyS1", "platform/serial8250", "platform/serial8250", "0");
  tree.LinkNode("ttyS1", emptySlot.Path());
  emptySlot.MakeCooked();
  testutil::TempDir dir;
  testutil::WriteFile(dir / "plain", "");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  testutil::UnixSocket socket(dir / "socket", false);
  ASSERT_GE(socket.Fd(), 0) << socket.Error();
  const std::string notSerial = ": this is not a serial port";
  const struct {
    std::string path;
    bool allowed;
    int error;
    std::string reason;
  } cases[] = {
      {tree.Dev("ttyS0"), false, EBUSY,
       tree.Dev("ttyS0") + ": this port is the system console; it is not opened for a receiver"},
      {tree.Dev("ttyS1"), false, EIO, tree.Dev("ttyS1") + ": no serial port hardware answers here"},
      {dir / "plain", false, ENOTTY, dir / "plain" + notSerial},
      {dir / "pipe", false, ENOTTY, dir / "pipe" + notSerial},
      {dir / "socket", false, ENOTTY, dir / "socket" + notSerial},
      {dir.path().string(), false, ENOTTY, dir.path().string() + notSerial},
      {"/dev/null", false, ENOTTY, "/dev/null" + notSerial},
      {"/dev/tty", false, ENOTTY, "/dev/tty" + notSerial},
      {"/dev/ptmx", false, ENOTTY, "/dev/ptmx" + notSerial},
      {line.Path(), true, 0, ""},
      {tree.Dev("ttyUSB7"), true, 0, ""},
  };
  for (const auto& c : cases) {
    const PortAvailability allowed = CheckPortAllowed(c.path, tree.Sys(), tree.Dev());
    EXPECT_EQ(allowed.available, c.allowed) << c.path;
    EXPECT_EQ(allowed.error, c.error) << c.path;
    EXPECT_EQ(allowed.reason, c.reason) << c.path;
  }
  EXPECT_FALSE(console.SlaveLine().raw) << "the console was opened";
  EXPECT_FALSE(emptySlot.SlaveLine().raw) << "the empty UART slot was opened";
}

// Present, for the start scripts, is what the programs would open: a serial line that is there and
// that they do not refuse, by whatever name the settings give it.
TEST(PortNames, APortIsPresentWhenItIsThereAndALineTheProgramsWouldOpen) {
  testutil::PortTree tree;
  testutil::TempDir elsewhere;
  testutil::PtyPair uart;
  testutil::PtyPair emptySlot;
  testutil::PtyPair console;
  testutil::PtyPair adapter;
  testutil::PtyPair pty;
  tree.AddPort("ttyS0", "pnp0/00:04", "pnp/serial", "4");
  tree.LinkNode("ttyS0", uart.Path());
  tree.AddPort("ttyS1", "platform/serial8250", "platform/serial8250", "0");
  tree.LinkNode("ttyS1", emptySlot.Path());
  tree.AddPort("ttyS2", "pnp0/00:05", "pnp/serial", "4");
  tree.LinkNode("ttyS2", console.Path());
  tree.SetConsole("tty0 ttyS2");
  tree.LinkNode("ttyUSB0", adapter.Path());  // a node sysfs does not describe
  tree.AddById("usb-empty-uart", "ttyS1");
  tree.AddById("usb-console", "ttyS2");
  tree.AddById("usb-uart", "ttyS0");
  std::filesystem::create_symlink(tree.Dev("ttyS1"), elsewhere / "gps");
  testutil::WriteFile(elsewhere / "plain", "");
  ASSERT_EQ(mkfifo((elsewhere / "pipe").c_str(), 0600), 0);
  const struct {
    std::string path;
    bool present;
  } cases[] = {
      {tree.Dev("ttyS0"), true},
      {tree.Dev("ttyUSB0"), true},
      {tree.Dev("serial/by-id/usb-uart"), true},
      {pty.Path(), true},
      {tree.Dev("ttyS1"), false},
      {tree.Dev("serial/by-id/usb-empty-uart"), false},
      {elsewhere / "gps", false},
      {tree.Dev("ttyS2"), false},
      {tree.Dev("serial/by-id/usb-console"), false},
      {tree.Dev("console"), false},
      {tree.Dev("ttyS9"), false},
      {elsewhere / "plain", false},
      {elsewhere / "pipe", false},
      {elsewhere.path().string(), false},
      {"/dev/null", false},
      {"/dev/tty", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PortPresent(c.path, tree.Sys(), tree.Dev()), c.present) << c.path;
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
