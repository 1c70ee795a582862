#pragma once
// The serial ports of this machine, as the kernel lists them in sysfs, with a description a user
// recognises ("Prolific Technology Inc. USB-Serial Controller").
//
// A port is every entry of <sys>/class/tty/ that has a `device` link (virtual consoles, ptmx and the
// like have none; pseudo-terminals are not listed there at all) and a device node <dev>/<name>, and
// every Bluetooth serial port rfcommN with its node: a bound rfcomm port has no `device` link until a
// program opens it and the link to the receiver is made, and receivers that talk Bluetooth are
// reached no other way. Left out are
//   - serial-core ports whose `type` reads 0: the kernel makes ttyS0..ttyS3 and more whether or not a
//     UART is behind them, and type 0 says there is none;
//   - the system console (named in <sys>/class/tty/console/active): writing a receiver's commands
//     onto the kernel's console would be wrong, and the kernel writes its messages there.
// A Bluetooth port is described as "Bluetooth" and the address of the receiver it is bound to
// (rfcomm's `address` attribute; "Bluetooth serial port" while it waits for any receiver to call),
// never by the Bluetooth adapter that a connected port hangs below. The address is what tells one
// receiver from another, so it comes first, where a narrow column still shows it. Any other port's
// description is the first that applies:
//   1. for a USB device: its manufacturer and product texts, joined by a blank;
//   2. the name of a link in <dev>/serial/by-id/ that leads to the port (made by udev);
//   3. the name of the port's driver (serial8250, cdc_acm, pl2303, ...);
//   4. "Unknow Device".
// Ports come in natural order of their names (ttyACM0, ttyS0, ttyS2, ttyS10, ttyUSB0).
//
// Whether a listed port can be opened right now (in use, permissions) is not checked here.
// Reads only; never fails: what cannot be read is left out or described by the next rule.
#include <string>
#include <string_view>
#include <vector>

struct PortInfo {
  std::string name;         // kernel name: "ttyUSB0"
  std::string path;         // device node: <dev>/ttyUSB0
  std::string description;  // as above
  std::string driver;       // driver name, "" when sysfs names none
  bool bluetooth = false;   // an rfcomm port
};

// The fallback description of a port that nothing describes.
inline constexpr const char* kUnknownPortDescription = "Unknow Device";
// What a Bluetooth serial port is called: before its address, and alone while it has none.
inline constexpr const char* kBluetoothPortKind = "Bluetooth";
inline constexpr const char* kBluetoothPortDescription = "Bluetooth serial port";
// The kernel names Bluetooth serial ports rfcomm0, rfcomm1, ...
inline constexpr std::string_view kBluetoothPortPrefix = "rfcomm";

// The roots are parameters so that tests can point them at trees they build.
std::vector<PortInfo> ListSerialPorts(const std::string& sysRoot = "/sys", const std::string& devRoot = "/dev");

// Whether the device at `path`, named directly or through links, is a serial-core port whose `type`
// reads 0: a place for a UART with none behind it.
bool IsPortWithoutUart(const std::string& path, const std::string& sysRoot = "/sys",
                       const std::string& devRoot = "/dev");

// Whether `name` is a kernel port name of that kind: the kind's prefix ("ttyUSB", "rfcomm"), then
// the port's number.
bool IsPortNameOfKind(const std::string& name, std::string_view kind);

// Natural order of port names: digit runs compare by value ("ttyS2" < "ttyS10").
bool PortNameLess(const std::string& a, const std::string& b);
