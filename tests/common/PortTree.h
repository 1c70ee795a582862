#pragma once
// A sysfs and /dev tree laid out as the kernel and udev lay them out, for the port lists and the
// console check. Device nodes are plain files unless a test links one to a real device (a pty).
#include <filesystem>
#include <string>
#include <vector>

#include "common/PtyPair.h"
#include "common/TempDir.h"
#include "platform/PortList.h"

namespace testutil {

class PortTree {
 public:
  PortTree() : sys_(dir_.path() / "sys"), dev_(dir_.path() / "dev") {
    std::filesystem::create_directories(sys_ / "class/tty");
    std::filesystem::create_directories(dev_);
  }

  // A tty class entry for `name` under the device folder `device` (relative to sys/devices).
  // `driver` "" makes no driver link; `type` "" makes no type attribute; `node` makes /dev/<name>.
  void AddPort(const std::string& name, const std::string& device, const std::string& driver,
               const std::string& type, bool node = true) {
    namespace fs = std::filesystem;
    const fs::path dev = sys_ / "devices" / device;
    const fs::path cls = dev / "tty" / name;
    fs::create_directories(cls);
    fs::create_symlink(dev, cls / "device");
    if (!type.empty()) WriteFile(cls / "type", type + "\n");
    if (!driver.empty()) SetDriver(device, driver);
    fs::create_symlink(cls, sys_ / "class/tty" / name);
    if (node) WriteFile(dev_ / name, "");
  }

  // `driver` is "bus/name", as under sys/bus/<bus>/drivers/<name>.
  void SetDriver(const std::string& device, const std::string& driver) {
    namespace fs = std::filesystem;
    const size_t slash = driver.find('/');
    const fs::path target = sys_ / "bus" / driver.substr(0, slash) / "drivers" / driver.substr(slash + 1);
    fs::create_directories(target);
    fs::create_directories(sys_ / "devices" / device);
    fs::create_symlink(target, sys_ / "devices" / device / "driver");
  }

  void AddUsbDevice(const std::string& device, const std::string& manufacturer, const std::string& product) {
    const std::filesystem::path d = sys_ / "devices" / device;
    WriteFile(d / "idVendor", "067b\n");
    if (!manufacturer.empty()) WriteFile(d / "manufacturer", manufacturer + "\n");
    if (!product.empty()) WriteFile(d / "product", product + "\n");
  }

  // A virtual terminal: a class entry without a device link.
  void AddVirtual(const std::string& name) {
    namespace fs = std::filesystem;
    fs::create_directories(sys_ / "devices/virtual/tty" / name);
    fs::create_symlink(sys_ / "devices/virtual/tty" / name, sys_ / "class/tty" / name);
    WriteFile(dev_ / name, "");
  }

  // A Bluetooth serial port as `rfcomm bind` leaves it: a virtual tty with the receiver's address
  // and channel, and its node. `device` non-empty: connected, moved below that device (relative to
  // sys/devices), as the kernel moves it below the adapter's link to the receiver.
  void AddRfcomm(const std::string& name, const std::string& address, const std::string& device = "") {
    namespace fs = std::filesystem;
    const fs::path cls = device.empty() ? sys_ / "devices/virtual/tty" / name : sys_ / "devices" / device / "tty" / name;
    fs::create_directories(cls);
    WriteFile(cls / "address", address + "\n");
    WriteFile(cls / "channel", "1\n");
    if (!device.empty()) fs::create_symlink(sys_ / "devices" / device, cls / "device");
    fs::create_symlink(cls, sys_ / "class/tty" / name);
    WriteFile(dev_ / name, "");
  }

  // The kernel's console list, as in /sys/class/tty/console/active ("tty0 ttyS0").
  void SetConsole(const std::string& active) {
    AddVirtual("console");
    WriteFile(sys_ / "devices/virtual/tty/console/active", active + "\n");
  }

  void AddById(const std::string& link, const std::string& name) {
    namespace fs = std::filesystem;
    fs::create_directories(dev_ / "serial/by-id");
    fs::create_symlink("../../" + name, dev_ / "serial/by-id" / link);
  }

  // Makes /dev/<name> lead to a real device (a pty), so that opening it would show.
  void LinkNode(const std::string& name, const std::string& target) {
    namespace fs = std::filesystem;
    fs::remove(dev_ / name);
    fs::create_symlink(target, dev_ / name);
  }

  // An on-board UART `name` that is the kernel's console (with the virtual terminals, "tty0 name"),
  // its node leading to `line`, which is put in a console's cooked mode: a program that opens the
  // node for a receiver makes that line raw, which shows in line.SlaveLine().
  void AddConsoleUart(const std::string& name, PtyPair& line) {
    AddPort(name, "pnp0/00:04", "pnp/serial", "4");
    LinkNode(name, line.Path());
    SetConsole("tty0 " + name);
    line.MakeCooked();
  }

  std::vector<PortInfo> List() const { return ListSerialPorts(sys_.string(), dev_.string()); }
  std::string Sys() const { return sys_.string(); }
  std::string Dev() const { return dev_.string(); }
  std::string Dev(const std::string& name) const { return (dev_ / name).string(); }

 private:
  TempDir dir_;
  std::filesystem::path sys_;
  std::filesystem::path dev_;
};

}  // namespace testutil
