// The Port Setting dialog's list: which entry it starts on, and the port text that OK hands back.
#include "handheld/ui/PortSettingDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "WindowFixture.h"
#include "common/PortTree.h"
#include "handheld/core/ProtocolState.h"

using namespace handheld;

namespace {

// The port text may name its port otherwise than the list does: by a link (a udev rule's gps0), or
// as "COM1:", as a data file of the Windows CE program did. The entry of that port is chosen, and
// confirming it keeps the text, so an open connection stays as it is.
TEST(PortSettingDialog, StartsOnThePortTheTextNamesAndKeepsTheTextWhenItIsConfirmed) {
  testutil::PortTree tree;
  tree.AddPort("ttyS0", "pnp0/00:04", "pnp/serial", "4");
  tree.AddPort("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0", "usb-serial/pl2303", "");
  std::filesystem::create_symlink("ttyUSB0", tree.Dev("gps0"));
  const std::vector<std::string> entries = {"pl2303   ttyUSB0", "serial   ttyS0"};
  struct Case {
    const char* portText;
    int chosenAtStart;
    int chosenByUser;  // -1: OK as offered
    std::string port;  // what OK hands back
  };
  const Case cases[] = {
      {"Serial   COM1:", 1, -1, "Serial   COM1:"},
      {"Serial   gps0", 0, -1, "Serial   gps0"},
      {"Serial   gps0", 0, 1, "serial   ttyS0"},
      {"pl2303   ttyUSB0", 0, -1, "pl2303   ttyUSB0"},
      {"pl2303   ttyUSB7", -1, 1, "serial   ttyS0"},  // gone: nothing is chosen for the user
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.portText) + " / " + std::to_string(c.chosenByUser));
    PortSettingDialog d(entries, c.portText, 9600, psNMEA, nullptr, tree.Dev());
    EXPECT_EQ(d.PortList()->currentIndex(), c.chosenAtStart);
    if (c.chosenByUser >= 0) d.PortList()->setCurrentIndex(c.chosenByUser);
    const PortSettingDialog::Result r = d.Choice();
    EXPECT_TRUE(r.portChosen);
    EXPECT_EQ(r.port, c.port);
  }
}

TEST(PortSettingDialog, BluetoothPortsAreListed) {
  testutil::PortTree tree;
  tree.AddPort("ttyS0", "pnp0/00:04", "pnp/serial", "4");
  tree.AddRfcomm("rfcomm0", "00:0B:0D:88:A2:13");
  testutil::WindowFixture f(nullptr, [&tree](HandheldWindowOptions& options) {
    options.portLister = nullptr;
    options.sysRoot = tree.Sys();
    options.devRoot = tree.Dev();
  });
  EXPECT_EQ(f.window->PortEntries(), (std::vector<std::string>{"Bluetooth   rfcomm0", "serial   ttyS0"}));
}

}  // namespace
