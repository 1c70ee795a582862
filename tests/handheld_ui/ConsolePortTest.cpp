// The start port "Serial   COM1:" is /dev/ttyS0, on many machines the kernel's console. Connect
// must refuse it with the reason and never open it: opening alone would switch the console to raw.
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "common/PortTree.h"
#include "common/PtyPair.h"
#include "handheld/ui/HandheldStatusBar.h"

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
