#pragma once
// Serial port names as the programs store and show them, and the question whether a port can be used.
//
// A name is either "COM" + a number 1 to 256, a serial port by its number as a settings file may
// name it, or a device path beginning with "/" (/dev/ttyUSB0, /dev/serial/by-id/..., /dev/pts/3),
// kept verbatim.
// "COMn" stands for /dev/ttyS(n-1), the same serial port under its Linux name.
#include <string>
#include <string_view>

// The stored form of a port name. A text beginning with "/" is a path and is returned unchanged.
// Any other text: a leading "COM" in any case is dropped, the rest read as a decimal number (an
// optional sign, then digits, nothing else); a text that is no number, or a number outside 1 to 256,
// gives 1; the result is "COM" + the number.
std::string NormalizeComName(std::string_view text);

// The device a name opens: a path as it is, "COMn" as devRoot + "/ttyS" + (n-1).
std::string DevicePathFor(std::string_view name, std::string_view devRoot = "/dev");

// The short text by which a port is shown: for "COMn" the number ("7"); for a path its name below
// /dev ("ttyUSB0", "pts/3"), for the long-lived /dev/serial/by-... links and paths elsewhere the
// last part of the path.
std::string PortLabel(std::string_view name);

// Whether two names lead to the same device: the same file once every link is followed, as
// /dev/serial/by-id/usb-... and the /dev/ttyUSB0 it points to. Looks at the names, opens nothing;
// false when either cannot be looked at.
bool SamePortDevice(const std::string& a, const std::string& b);

// Whether a port can be opened now, and why not. reason is a sentence for the user naming the
// device and the cause ("the user is not in the group 'dialout'", "in use by another program");
// error is the errno of the failing step (0 when available).
struct PortAvailability {
  bool available = false;
  int error = 0;
  std::string reason;
};

// Refuses, without opening it, a device that can never carry a receiver: the system console (see
// SystemConsole.h), as if it were in use (EBUSY); a file that is there but no serial line (a plain
// file, a folder, a pipe, /dev/null, /dev/tty, a virtual console: see TtyKind.h), as not a serial
// port (ENOTTY); and a place for a UART with none behind it (see PortList.h), as a port where no
// hardware answers (EIO). A path that is not there is not refused: it may be an adapter unplugged
// for the moment, and opening it says so. Every path that opens a port for a receiver asks this
// first (opening alone would already switch the console to raw mode), and so do the dialogs before
// they offer a port the machine's list lacks.
PortAvailability CheckPortAllowed(const std::string& path, std::string_view sysRoot = "/sys",
                                  std::string_view devRoot = "/dev");

// Whether the device at `path` is there and may carry a receiver: it exists and CheckPortAllowed
// does not refuse it, whether it is named directly or through links. A device the port list does
// not show (a pseudo-terminal, a node elsewhere) counts when it is a serial line.
bool PortPresent(const std::string& path, const std::string& sysRoot = "/sys", const std::string& devRoot = "/dev");

// CheckPortAllowed, then opens the device the way the serial port does (exclusive, non-blocking),
// checks that a serial line answers, and closes it again. The one test behind the connect button
// and the port list.
PortAvailability CheckPortAvailable(std::string_view name, std::string_view devRoot = "/dev",
                                    std::string_view sysRoot = "/sys");

// The user-facing reason for an errno from opening the device at path.
std::string PortOpenFailureReason(const std::string& path, int error);

// Why a port that was open is lost, for the user, from the errno of the failing wait or read (EIO
// for a hang-up, also when the system gave none). A hang-up, or a device that is gone, says that the
// receiver was unplugged or the other end of the line closed; the system's own reason follows in
// brackets: "The device hung up: it was unplugged, or its other end was closed (Input/output error)."
std::string PortLostReason(int error);

// What both programs say when an open port is lost: "Lost the <port> port!", then the reason on a
// line of its own. `port` is the name the program shows for it.
std::string PortLostText(std::string_view port, std::string_view reason);
