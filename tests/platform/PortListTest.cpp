#include "platform/PortList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/PortTree.h"
#include "common/TempDir.h"

namespace {

using testutil::PortTree;
using testutil::TempDir;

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

// A receiver bound with `rfcomm bind` is a virtual tty until a program opens it; once connected the
// kernel moves it below the Bluetooth adapter, whose USB texts say nothing about the receiver.
TEST(PortList, BluetoothPortsAreListedWhetherConnectedOrNot) {
  PortTree tree;
  tree.AddRfcomm("rfcomm0", "00:0B:0D:88:A2:13");
  tree.AddUsbDevice("pci0000:00/usb1/1-4", "Intel Corp.", "Bluetooth wireless interface");
  tree.AddRfcomm("rfcomm1", "00:1C:88:10:05:7E", "pci0000:00/usb1/1-4/1-4:1.0/bluetooth/hci0/hci0:11");
  tree.AddRfcomm("rfcomm2", "00:00:00:00:00:00");  // waiting for a receiver to call (rfcomm listen)
  tree.AddRfcomm("rfcomm3", "00:0B:0D:88:A2:14");
  std::filesystem::remove(tree.Dev("rfcomm3"));  // released: no node left
  tree.AddVirtual("tty1");
  tree.AddVirtual("rfcommx");

  const auto ports = tree.List();
  struct Expected {
    const char* name;
    const char* description;
  };
  const Expected expected[] = {
      {"rfcomm0", "Bluetooth 00:0B:0D:88:A2:13"},
      {"rfcomm1", "Bluetooth 00:1C:88:10:05:7E"},
      {"rfcomm2", "Bluetooth serial port"},
  };
  ASSERT_EQ(ports.size(), std::size(expected));
  for (size_t i = 0; i < ports.size(); ++i) {
    EXPECT_EQ(ports[i].name, expected[i].name);
    EXPECT_EQ(ports[i].path, tree.Dev(expected[i].name));
    EXPECT_EQ(ports[i].description, expected[i].description) << expected[i].name;
    EXPECT_TRUE(ports[i].bluetooth) << expected[i].name;
    EXPECT_EQ(ports[i].driver, "") << expected[i].name;
  }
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
