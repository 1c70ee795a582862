#include "platform/PortList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testutil::TempDir;
using testutil::WriteFile;

// A sysfs and /dev tree laid out as the kernel and udev lay them out.
class PortTree {
 public:
  PortTree() : sys_(dir_.path() / "sys"), dev_(dir_.path() / "dev") {
    fs::create_directories(sys_ / "class/tty");
    fs::create_directories(dev_);
  }

  // A tty class entry for `name` under the device folder `device` (relative to sys/devices).
  // `driver` "" makes no driver link; `type` "" makes no type attribute; `node` makes /dev/<name>.
  void AddPort(const std::string& name, const std::string& device, const std::string& driver,
               const std::string& type, bool node = true) {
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
    const size_t slash = driver.find('/');
    const fs::path target = sys_ / "bus" / driver.substr(0, slash) / "drivers" / driver.substr(slash + 1);
    fs::create_directories(target);
    fs::create_directories(sys_ / "devices" / device);
    fs::create_symlink(target, sys_ / "devices" / device / "driver");
  }

  void AddUsbDevice(const std::string& device, const std::string& manufacturer, const std::string& product) {
    const fs::path d = sys_ / "devices" / device;
    WriteFile(d / "idVendor", "067b\n");
    if (!manufacturer.empty()) WriteFile(d / "manufacturer", manufacturer + "\n");
    if (!product.empty()) WriteFile(d / "product", product + "\n");
  }

  // A virtual terminal: a class entry without a device link.
  void AddVirtual(const std::string& name) {
    fs::create_directories(sys_ / "devices/virtual/tty" / name);
    fs::create_symlink(sys_ / "devices/virtual/tty" / name, sys_ / "class/tty" / name);
    WriteFile(dev_ / name, "");
  }

  void SetConsole(const std::string& active) {
    AddVirtual("console");
    WriteFile(sys_ / "devices/virtual/tty/console/active", active + "\n");
  }

  void AddById(const std::string& link, const std::string& name) {
    fs::create_directories(dev_ / "serial/by-id");
    fs::create_symlink("../../" + name, dev_ / "serial/by-id" / link);
  }

  std::vector<PortInfo> List() const { return ListSerialPorts(sys_.string(), dev_.string()); }
  std::string Dev(const std::string& name) const { return (dev_ / name).string(); }

 private:
  TempDir dir_;
  fs::path sys_;
  fs::path dev_;
};

TEST(PortList, ListsRealPortsWithTheirDescriptions) {
  PortTree tree;
  // USB adapter with its texts, behind an interface folder.
  tree.AddUsbDevice("pci0000:00/0000:00:14.0/usb1/1-2", "Prolific Technology Inc.", "USB-Serial Controller");
  tree.AddPort("ttyUSB0", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0", "usb-serial/pl2303", "");
  tree.AddById("usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0", "ttyUSB0");
  // USB receiver that names neither maker nor product: udev's link describes it.
  tree.AddUsbDevice("pci0000:00/0000:00:14.0/usb1/1-3", "", "");
  tree.AddPort("ttyACM0", "pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0", "usb/cdc_acm", "");
  tree.AddById("usb-u-blox_GNSS_receiver-if00", "ttyACM0");
  // On-board UART: its driver names it.
  tree.AddPort("ttyS0", "pnp0/00:04", "pnp/serial", "4");
  // 8250 ports without a UART behind them.
  tree.AddPort("ttyS1", "platform/serial8250", "platform/serial8250", "0");
  tree.AddPort("ttyS3", "platform/serial8250b", "platform/serial8250", "0");
  // The system console.
  tree.AddPort("ttyS2", "pnp0/00:05", "pnp/serial", "4");
  tree.SetConsole("tty0 ttyS2");
  // A UART behind the serial core's own port and controller devices, as newer kernels show it.
  tree.SetDriver("pnp0/00:07", "pnp/serial");
  tree.SetDriver("pnp0/00:07/00:07:0", "serial-base/ctrl");
  tree.AddPort("ttyS4", "pnp0/00:07/00:07:0/00:07:0.0", "serial-base/port", "4");
  // A UART nothing describes.
  tree.AddPort("ttyS10", "platform/uart10", "", "4");
  // A port whose device node is missing.
  tree.AddPort("ttyAMA0", "platform/fe201000.serial", "amba/uart-pl011", "0x0041", false);
  tree.AddVirtual("tty0");
  tree.AddVirtual("ptmx");

  const auto ports = tree.List();
  struct Expected {
    const char* name;
    const char* description;
    const char* driver;
  };
  const Expected expected[] = {
      {"ttyACM0", "usb-u-blox_GNSS_receiver-if00", "cdc_acm"},
      {"ttyS0", "serial", "serial"},
      {"ttyS4", "serial", "serial"},
      {"ttyS10", "Unknow Device", ""},
      {"ttyUSB0", "Prolific Technology Inc. USB-Serial Controller", "pl2303"},
  };
  ASSERT_EQ(ports.size(), std::size(expected));
  for (size_t i = 0; i < ports.size(); ++i) {
    EXPECT_EQ(ports[i].name, expected[i].name);
    EXPECT_EQ(ports[i].path, tree.Dev(expected[i].name));
    EXPECT_EQ(ports[i].description, expected[i].description) << expected[i].name;
    EXPECT_EQ(ports[i].driver, expected[i].driver) << expected[i].name;
  }
}

TEST(PortList, UsbDeviceWithOnlyAProductNameAndNoUdevLinks) {
  PortTree tree;
  tree.AddUsbDevice("usb2/2-1", "", "GPS Receiver");
  tree.AddPort("ttyUSB1", "usb2/2-1/2-1:1.0/ttyUSB1", "usb-serial/ftdi_sio", "");
  const auto ports = tree.List();
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].description, "GPS Receiver");
}

TEST(PortList, MissingTreesGiveAnEmptyList) {
  TempDir dir;
  EXPECT_TRUE(ListSerialPorts(dir / "no-sys", dir / "no-dev").empty());
  PortTree empty;
  EXPECT_TRUE(empty.List().empty());
}

TEST(PortList, NaturalOrderOfNames) {
  std::vector<std::string> names = {"ttyUSB10", "ttyS10", "ttyS2", "ttyUSB0", "ttyACM0", "ttyS0", "ttyS02", "ttyAMA1"};
  std::sort(names.begin(), names.end(), PortNameLess);
  EXPECT_EQ(names, (std::vector<std::string>{"ttyACM0", "ttyAMA1", "ttyS0", "ttyS02", "ttyS2", "ttyS10", "ttyUSB0",
                                             "ttyUSB10"}));
  EXPECT_FALSE(PortNameLess("ttyS1", "ttyS1"));
}

}  // namespace
