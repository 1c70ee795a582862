#include "platform/TtyKind.h"

#include <sys/sysmacros.h>

#include <fstream>
#include <sstream>

namespace {

// The kind a driver's type gives: "serial", "pty:slave"; every other type ("system:/dev/tty",
// "system:console", "console", "pty:master", ...) is a terminal that leads to no device.
TtyKind KindOfType(const std::string& type) {
  if (type == "serial") return TtyKind::SerialLine;
  if (type == "pty:slave") return TtyKind::PseudoTerminal;
  return TtyKind::OtherTerminal;
}

// Whether `minors` ("64" or "0-1048575") holds `minor`.
bool InRange(const std::string& minors, unsigned long minor) {
  std::istringstream in(minors);
  unsigned long first = 0;
  if (!(in >> first)) return false;
  unsigned long last = first;
  if (in.peek() == '-') {
    in.get();
    if (!(in >> last)) return false;
  }
  return minor >= first && minor <= last;
}

}  // namespace

TtyKind TtyKindOf(const struct stat& node, const std::string& driversFile) {
  if (!S_ISCHR(node.st_mode)) return TtyKind::NotATerminal;
  std::ifstream drivers(driversFile);
  if (!drivers) return TtyKind::Unknown;
  // Each line: driver name, node name, major, minors, type.
  std::string line;
  while (std::getline(drivers, line)) {
    std::istringstream fields(line);
    std::string name, nodeName, minors, type;
    unsigned long majorNumber = 0;
    if (!(fields >> name >> nodeName >> majorNumber >> minors >> type)) continue;
    if (majorNumber == major(node.st_rdev) && InRange(minors, minor(node.st_rdev))) return KindOfType(type);
  }
  return TtyKind::NotATerminal;
}
