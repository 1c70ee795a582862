#include "platform/PortList.h"

#include "platform/DeviceNodeNames.h"
#include "platform/SystemConsole.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// First line of a small sysfs attribute, blanks and line end removed; "" when it cannot be read.
std::string ReadAttribute(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  const size_t first = line.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = line.find_last_not_of(" \t\r\n");
  return line.substr(first, last - first + 1);
}

bool IsWithin(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// "manufacturer product" of the USB device above `device`, or "".
std::string UsbDescription(const fs::path& device, const fs::path& sysRoot) {
  std::error_code ec;
  for (fs::path p = device; IsWithin(p, sysRoot) && p != sysRoot; p = p.parent_path()) {
    if (fs::exists(p / "idVendor", ec)) {
      const std::string maker = ReadAttribute(p / "manufacturer");
      const std::string product = ReadAttribute(p / "product");
      if (maker.empty()) return product;
      if (product.empty()) return maker;
      return maker + " " + product;
    }
    if (p == p.parent_path()) break;
  }
  return {};
}

// The driver that runs the port's hardware. Newer kernels put the serial core's own "port" and "ctrl"
// devices (bus serial-base) between the tty and the hardware; their drivers say nothing to a user,
// so the search goes on up to the first device driven from another bus.
std::string DriverName(const fs::path& device, const fs::path& sysRoot) {
  for (fs::path p = device; IsWithin(p, sysRoot) && p != sysRoot; p = p.parent_path()) {
    std::error_code ec;
    const fs::path driver = fs::canonical(p / "driver", ec);
    if (ec) return {};
    if (driver.parent_path().parent_path().filename() != "serial-base") return driver.filename().string();
    if (p == p.parent_path()) break;
  }
  return {};
}

// Name of a /dev/serial/by-id link leading to `node`, or "".
std::string ByIdName(const fs::path& devRoot, const fs::path& node) {
  std::error_code ec;
  const fs::path target = fs::canonical(node, ec);
  if (ec) return {};
  std::vector<std::string> names;
  for (fs::directory_iterator it(devRoot / "serial/by-id", ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    if (fs::canonical(it->path(), ec2) == target && !ec2) names.push_back(it->path().filename().string());
  }
  if (names.empty()) return {};
  return *std::min_element(names.begin(), names.end());
}

// "Bluetooth 00:11:22:33:44:55"; "Bluetooth serial port" while no receiver is bound (a port that
// listens for any receiver has the address 0).
std::string BluetoothDescription(const fs::path& classEntry) {
  const std::string address = ReadAttribute(classEntry / "address");
  if (address.empty() || address == "00:00:00:00:00:00") return kBluetoothPortDescription;
  return std::string(kBluetoothPortKind) + " " + address;
}

// A serial-core port that the kernel made without a UART behind it: its class entry's `type` reads 0.
bool HasNoChip(const fs::path& classEntry) {
  std::error_code ec;
  return fs::exists(classEntry / "type", ec) && ReadAttribute(classEntry / "type") == "0";
}

}  // namespace

bool IsPortWithoutUart(const std::string& path, const std::string& sysRoot, const std::string& devRoot) {
  for (const std::string& name : DeviceNodeNames(path, devRoot))
    if (HasNoChip(fs::path(sysRoot) / "class/tty" / name)) return true;
  return false;
}

bool IsPortNameOfKind(const std::string& name, std::string_view kind) {
  if (name.size() <= kind.size() || name.compare(0, kind.size(), kind) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kind.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool PortNameLess(const std::string& a, const std::string& b) {
  size_t i = 0;
  size_t j = 0;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      size_t ie = i;
      size_t je = j;
      while (ie < a.size() && isDigit(a[ie])) ++ie;
      while (je < b.size() && isDigit(b[je])) ++je;
      size_t is = i;
      size_t js = j;
      while (is + 1 < ie && a[is] == '0') ++is;
      while (js + 1 < je && b[js] == '0') ++js;
      const std::string_view na(a.data() + is, ie - is);
      const std::string_view nb(b.data() + js, je - js);
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ie;
      j = je;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  return a < b;  // equal by value ("ttyS01" and "ttyS1"): keep a strict order
}

std::vector<PortInfo> ListSerialPorts(const std::string& sysRootText, const std::string& devRootText) {
  std::vector<PortInfo> ports;
  std::error_code ec;
  const fs::path sysRoot = fs::weakly_canonical(sysRootText, ec);
  const fs::path devRoot(devRootText);
  const fs::path classDir = sysRoot / "class/tty";
  const std::set<std::string> consoles = SystemConsoleNames(sysRoot.string());

  for (fs::directory_iterator it(classDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code e;
    const fs::path deviceLink = it->path() / "device";
    const bool bluetooth = IsPortNameOfKind(name, kBluetoothPortPrefix);
    if (!bluetooth && !fs::exists(deviceLink, e)) continue;
    if (!fs::exists(devRoot / name, e)) continue;
    if (consoles.count(name)) continue;
    if (HasNoChip(it->path())) continue;

    PortInfo port;
    port.name = name;
    port.path = (devRoot / name).string();
    port.bluetooth = bluetooth;
    if (bluetooth) {
      port.description = BluetoothDescription(it->path());
    } else if (const fs::path device = fs::canonical(deviceLink, e); !e) {
      port.driver = DriverName(device, sysRoot);
      port.description = UsbDescription(device, sysRoot);
    }
    if (port.description.empty()) port.description = ByIdName(devRoot, devRoot / name);
    if (port.description.empty()) port.description = port.driver;
    if (port.description.empty()) port.description = kUnknownPortDescription;
    ports.push_back(std::move(port));
  }
  std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) { return PortNameLess(a.name, b.name); });
  return ports;
}
