#pragma once
// A small sysfs and /dev tree laid out as the kernel and udev lay them out, for the port lists of
// the data-source dialog. Device nodes are plain files.
#include <filesystem>
#include <string>

#include "common/TempDir.h"

namespace desktoptest {

class PortTree {
 public:
  PortTree() : sys_(dir_.path() / "sys"), dev_(dir_.path() / "dev") {
    std::filesystem::create_directories(sys_ / "class/tty");
    std::filesystem::create_directories(dev_);
  }

  // A tty class entry for `name` under the device folder `device` (relative to sys/devices), with
  // the serial core's `type` ("" for none) and a device node.
  void AddPort(const std::string& name, const std::string& device, const std::string& type) {
    namespace fs = std::filesystem;
    const fs::path dev = sys_ / "devices" / device;
    const fs::path cls = dev / "tty" / name;
    fs::create_directories(cls);
    fs::create_symlink(dev, cls / "device");
    if (!type.empty()) testutil::WriteFile(cls / "type", type + "\n");
    fs::create_symlink(cls, sys_ / "class/tty" / name);
    testutil::WriteFile(dev_ / name, "");
  }

  void AddUsbDevice(const std::string& device, const std::string& manufacturer, const std::string& product) {
    const std::filesystem::path d = sys_ / "devices" / device;
    testutil::WriteFile(d / "idVendor", "067b\n");
    testutil::WriteFile(d / "manufacturer", manufacturer + "\n");
    testutil::WriteFile(d / "product", product + "\n");
  }

  void SetConsole(const std::string& active) {
    namespace fs = std::filesystem;
    fs::create_directories(sys_ / "devices/virtual/tty/console");
    fs::create_symlink(sys_ / "devices/virtual/tty/console", sys_ / "class/tty/console");
    testutil::WriteFile(sys_ / "devices/virtual/tty/console/active", active + "\n");
  }

  // The four kinds of port a desktop machine shows: a USB adapter, an on-board UART, an 8250 port
  // with no UART behind it, and the serial console.
  void AddTypicalPorts() {
    AddUsbDevice("pci0000:00/usb1/1-2", "Prolific Technology Inc.", "USB-Serial Controller");
    AddPort("ttyUSB0", "pci0000:00/usb1/1-2/1-2:1.0/ttyUSB0", "");
    AddPort("ttyS0", "pnp0/00:04", "4");
    AddPort("ttyS1", "platform/serial8250", "0");
    AddPort("ttyS2", "pnp0/00:05", "4");
    SetConsole("tty0 ttyS2");
  }

  std::string Sys() const { return sys_.string(); }
  std::string Dev() const { return dev_.string(); }
  std::string Dev(const std::string& name) const { return (dev_ / name).string(); }

 private:
  testutil::TempDir dir_;
  std::filesystem::path sys_;
  std::filesystem::path dev_;
};

}  // namespace desktoptest
