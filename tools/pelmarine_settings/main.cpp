// pelmarine_settings: writes the port, rate and protocol into Pelmarine's data file "Trelvisor.dat",
// for trying Pelmarine with the simulated receiver (scripts/run-handheld.sh) and for measurements.
//
//   pelmarine_settings FILE [--port TEXT] [--baud N] [--protocol scan|nmea|sirf]
//
// The file is read as Pelmarine reads it (a missing file gives the defaults), the given fields are
// replaced and the whole 180-byte record is written back as Pelmarine writes it, so the command
// pages' settings in an existing file stay as they were. TEXT is a port as the Port Setting list
// shows it: a driver name, three blanks and the device ("pty   /dev/pts/3"), at most 31 characters.
// Prints the record's port, rate and protocol. Exit 0; a bad option or a failed write: a message
// and exit 2.
#include <charconv>
#include <cstring>
#include <iostream>
#include <string>

#include "handheld/core/DataFile.h"
#include "handheld/core/PortText.h"
#include "handheld/core/ProtocolState.h"

namespace {

int Fail(const std::string& why) {
  std::cerr << "pelmarine_settings: " << why << "\n"
            << "usage: pelmarine_settings FILE [--port TEXT] [--baud N] [--protocol scan|nmea|sirf]\n";
  return 2;
}

const char* const kProtocolNames[] = {"scan", "nmea", "sirf"};  // in ProtocolState order

}  // namespace

int main(int argc, char** argv) {
  using namespace handheld;
  std::string file;
  std::string port;
  int32_t baud = 0;
  int32_t protocol = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port") {
      if (!hasValue) return Fail("--port needs a port text");
      port = argv[++i];
      if (port.size() > kPortTextMax) return Fail("the port text is longer than 31 characters: " + port);
      if (DevicePathOf(DeviceNameOf(port)).empty()) return Fail("the port text names no device: " + port);
    } else if (arg == "--baud") {
      if (!hasValue) return Fail("--baud needs a rate");
      const char* s = argv[++i];
      const auto [end, ec] = std::from_chars(s, s + std::strlen(s), baud);
      if (ec != std::errc() || *end != '\0' || !IsTableBaud(baud))
        return Fail(std::string("not a rate Pelmarine offers (4800, 9600, 19200, 38400, 57600): ") + s);
    } else if (arg == "--protocol") {
      if (!hasValue) return Fail("--protocol needs scan, nmea or sirf");
      const std::string name = argv[++i];
      for (int32_t p = psAutoScan; p <= psSiRF; ++p)
        if (name == kProtocolNames[p]) protocol = p;
      if (protocol < 0) return Fail("not a protocol: " + name);
    } else if (!arg.empty() && arg[0] == '-') {
      return Fail("unknown option " + arg);
    } else if (file.empty()) {
      file = arg;
    } else {
      return Fail("more than one file given");
    }
  }
  if (file.empty()) return Fail("no data file given");

  DataFileRead read = ReadDataFile(file);
  if (!read.error.empty()) return Fail(read.error);
  SettingsRecord& record = read.record;
  if (!port.empty()) record.Port = port;
  if (baud != 0) record.BaudRate = baud;
  if (protocol >= 0) record.Protocol = protocol;
  std::string error;
  if (!WriteDataFile(file, record, error)) return Fail(error);
  std::cout << file << ": port \"" << record.Port << "\", " << record.BaudRate << " baud, protocol "
            << kProtocolNames[record.Protocol] << "\n";
  return 0;
}
