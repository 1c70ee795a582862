#pragma once
// The port text as the port list builds it and the data file keeps it: the driver's name, three
// blanks and the device ("Serial   COM1:", "ftdi_sio   ttyUSB0", "pty   /dev/pts/3").
//
// Device names have no fixed length ("COM1:", "ttyUSB0", "/dev/serial/by-id/..."), so the device is
// the text after the last run of blanks. "COMn:" (with or without the colon) means the n-th serial
// port, /dev/ttyS(n-1), so that a data file naming a COM port opens that port; a name beginning
// with "/" is a path used as it is; any other name is a node below /dev.
#include <string>
#include <string_view>

namespace handheld {

// The device part: the text after the last run of blanks, or the whole text when it holds none.
// Trailing blanks are ignored. "" when nothing is left (an empty or all-blank text).
std::string DeviceNameOf(std::string_view portText);

// The node the device name opens; "" for an empty name or a "COMn" whose number is not 1 to 256.
std::string DevicePathOf(std::string_view deviceName, std::string_view devRoot = "/dev");

// The port list's entry for a driver and a device: driver, three blanks, device, at most maxLength
// characters. A long driver name is shortened, never the device, so the entry always names the port.
std::string MakePortText(std::string_view driver, std::string_view device, size_t maxLength = 31);

}  // namespace handheld
