// Which files are lines that can carry a receiver, as the kernel's tty drivers say, judged by the
// device number alone: the real nodes of this machine, and a driver list of the test's own for the
// kinds a test machine has no node of (a UART).
#include "platform/TtyKind.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <string>

#include "common/PtyPair.h"
#include "common/TempDir.h"

namespace {

TEST(TtyKind, OnlySerialPortsAndPseudoTerminalsAreLines) {
  testutil::PtyPair pty;
  testutil::TempDir dir;
  testutil::WriteFile(dir / "plain", "$GPGGA\r\n");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  const struct {
    std::string path;
    TtyKind kind;
  } cases[] = {
      {pty.Path(), TtyKind::PseudoTerminal},
      {"/dev/tty", TtyKind::OtherTerminal},
      {"/dev/ptmx", TtyKind::OtherTerminal},
      {"/dev/null", TtyKind::NotATerminal},
      {dir / "plain", TtyKind::NotATerminal},
      {dir / "pipe", TtyKind::NotATerminal},
      {dir.path().string(), TtyKind::NotATerminal},
  };
  for (const auto& c : cases) {
    struct stat node {};
    ASSERT_EQ(stat(c.path.c_str(), &node), 0) << c.path;
    EXPECT_EQ(TtyKindOf(node), c.kind) << c.path;
  }
}

TEST(TtyKind, TheDriverListIsReadByMajorAndRangeOfMinors) {
  testutil::TempDir dir;
  const std::string drivers = dir / "drivers";
  testutil::WriteFile(drivers,
                      "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
                      "/dev/console         /dev/console    5       1 system:console\n"
                      "usbserial            /dev/ttyUSB   188 0-511 serial\n"
                      "serial               /dev/ttyS       4 64-111 serial\n"
                      "pty_slave            /dev/pts      136 0-1048575 pty:slave\n"
                      "pty_master           /dev/ptm      128 0-1048575 pty:master\n"
                      "unknown              /dev/tty        4 1-63 console\n"
                      "a line that says nothing\n");
  const struct {
    unsigned major;
    unsigned minor;
    TtyKind kind;
  } cases[] = {
      {4, 64, TtyKind::SerialLine},      {4, 111, TtyKind::SerialLine},     {188, 0, TtyKind::SerialLine},
      {188, 511, TtyKind::SerialLine},   {136, 7, TtyKind::PseudoTerminal}, {128, 7, TtyKind::OtherTerminal},
      {4, 1, TtyKind::OtherTerminal},    {5, 0, TtyKind::OtherTerminal},    {5, 1, TtyKind::OtherTerminal},
      {4, 112, TtyKind::NotATerminal},   {188, 512, TtyKind::NotATerminal}, {5, 2, TtyKind::NotATerminal},
      {1, 3, TtyKind::NotATerminal},
  };
  for (const auto& c : cases) {
    struct stat node {};
    node.st_mode = S_IFCHR | 0660;
    node.st_rdev = makedev(c.major, c.minor);
    EXPECT_EQ(TtyKindOf(node, drivers), c.kind) << c.major << ":" << c.minor;
  }
  // Without the kernel's list nothing can be told of a device; a file that is no device is none.
  struct stat uart {};
  uart.st_mode = S_IFCHR | 0660;
  uart.st_rdev = makedev(4, 64);
  EXPECT_EQ(TtyKindOf(uart, dir / "no-such-list"), TtyKind::Unknown);
  struct stat plain {};
  plain.st_mode = S_IFREG | 0644;
  EXPECT_EQ(TtyKindOf(plain, dir / "no-such-list"), TtyKind::NotATerminal);
}

}  // namespace
