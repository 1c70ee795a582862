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

// Whether a port can be opened now, and why not. reason is a sentence for the user naming the
// device and the cause ("the user is not in the group 'dialout'", "in use by another program");
// error is the errno of the failing step (0 when available).
struct PortAvailability {
  bool available = false;
  int error = 0;
  std::string reason;
};

// Refuses, without opening it, a device that must never carry a receiver's settings: the system
// console (see SystemConsole.h), as if it were in use (EBUSY). Every path that opens a port for a
// receiver asks this first; opening alone would already switch the console to raw mode.
PortAvailability CheckPortAllowed(const std::string& path, std::string_view sysRoot = "/sys",
                                  std::string_view devRoot = "/dev");

// CheckPortAllowed, then opens the device the way the serial port does (exclusive, non-blocking),
// checks that a serial line answers, and closes it again. The one test behind the connect button
// and the port list.
PortAvailability CheckPortAvailable(std::string_view name, std::string_view devRoot = "/dev",
                                    std::string_view sysRoot = "/sys");

// The user-facing reason for an errno from opening the device at path.
std::string PortOpenFailureReason(const std::string& path, int error);
