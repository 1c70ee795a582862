#pragma once
// What kind of terminal a device node is, as the kernel's tty drivers say: /proc/tty/drivers lists
// each driver with its device numbers (a major number and a range of minors) and its type. Judged
// by the node's device number alone, so nothing is opened and no line is disturbed.
//
// The kind tells a line that can carry a receiver (a serial driver's port, or a pseudo-terminal
// that socat or a network serial port offers) from every other file: a plain file, a folder, a
// pipe, /dev/null, and the terminals that lead to no device (/dev/tty, /dev/console, a virtual
// console, /dev/ptmx).
#include <sys/stat.h>

#include <string>

enum class TtyKind {
  Unknown,         // the kernel's list cannot be read
  NotATerminal,    // no character device, or one that no tty driver owns (/dev/null)
  SerialLine,      // a serial driver's port: a UART, a USB serial adapter or receiver, a Bluetooth link
  PseudoTerminal,  // the slave side of a pseudo-terminal
  OtherTerminal,   // a terminal that is no line to a device: /dev/tty, a console, a pty's master side
};

inline constexpr const char* kTtyDriversFile = "/proc/tty/drivers";

// The kind of the file that `node` describes (as stat or fstat give it).
TtyKind TtyKindOf(const struct stat& node, const std::string& driversFile = kTtyDriversFile);
