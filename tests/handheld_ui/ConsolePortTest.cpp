// The start port "Serial   COM1:" is /dev/ttyS0, on many machines the kernel's console. Connect
// must refuse it with the reason and never open it: opening alone would switch the console to raw;
// and the Port Setting dialog must not offer it.
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "common/Fixtures.h"
#include "common/PortTree.h"
#include "common/PtyPair.h"
#include "handheld/ui/HandheldStatusBar.h"
#include "handheld/ui/PortSettingDialog.h"

TEST(HandheldConsolePort, ConnectRefusesTheConsoleAndSaysWhy) {
  testutil::PtyPair console;  // stands in for the UART behind ttyS0
  testutil::PortTree tree;
  tree.AddConsoleUart("ttyS0", console);
  testutil::WindowFixture f(nullptr, [&tree](HandheldWindowOptions& options) {
    options.sysRoot = tree.Sys();
    options.devRoot = tree.Dev();
  });
  HandheldWindow& w = *f.window;
  ASSERT_EQ(w.Link().PortString(), "Serial   COM1:");

  w.ConnectButton()->click();
  EXPECT_FALSE(w.Link().IsOpen());
  EXPECT_FALSE(w.ConnectButton()->isChecked());
  EXPECT_EQ(f.messages, std::vector<std::string>{"Error!|Couldn't open the Serial   COM1: port!\n" + tree.Dev("ttyS0") +
                                                 ": this port is the system console; it is not opened for a receiver"});
  EXPECT_EQ(w.StatusBar()->Text(0), "Disconnect");
  EXPECT_FALSE(console.SlaveLine().raw) << "the console was opened";

  // The menu's Connect takes the same path.
  w.Action(cmdConnect)->trigger();
  EXPECT_FALSE(w.Link().IsOpen());
  EXPECT_EQ(f.messages.size(), 2u);
}

// A fresh Pelmarine on a machine whose ttyS0 is the console: the machine's list leaves the console
// out, and the start port, which names it, is no choice either. OK then changes nothing and says so.
TEST(HandheldConsolePort, PortSettingNeverOffersTheConsole) {
  testutil::PtyPair console;
  testutil::PtyPair adapter;
  testutil::PortTree tree;
  tree.AddConsoleUart("ttyS0", console);
  tree.AddPort("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0", "usb-serial/pl2303", "");
  tree.LinkNode("ttyUSB0", adapter.Path());
  testutil::WindowFixture f(nullptr, [&tree](HandheldWindowOptions& options) {
    options.portLister = nullptr;
    options.sysRoot = tree.Sys();
    options.devRoot = tree.Dev();
  });
  HandheldWindow& w = *f.window;
  ASSERT_EQ(w.Link().PortString(), "Serial   COM1:");
  w.show();

  ASSERT_TRUE(testutil::WithPortSettingDialog(w, [](PortSettingDialog& d) {
    [&] {
      ASSERT_EQ(d.PortList()->count(), 1);
      EXPECT_EQ(d.PortList()->itemText(0).toStdString(), "pl2303   ttyUSB0");
      EXPECT_EQ(d.PortList()->currentIndex(), -1);
    }();
    EXPECT_TRUE(d.grab().save(QString::fromStdString(testutil::BuildDir() + "/pelmarine-port-setting-console.png")));
  }));
  EXPECT_EQ(f.messages,
            std::vector<std::string>{"Error!|No port is chosen, so nothing was changed: choose a port, then OK."});
  EXPECT_EQ(w.Link().PortString(), "Serial   COM1:");
  EXPECT_FALSE(w.Link().IsOpen());
  EXPECT_FALSE(console.SlaveLine().raw) << "the console was opened";
  w.hide();
}
