// COM1 is /dev/ttyS0, on many machines the kernel's console. Connect refuses it with the reason, as
// it refuses a busy port, and never opens it: opening alone would switch the console to raw mode.
#include "SessionFixture.h"
#include "common/PortTree.h"
#include "common/PtyPair.h"

namespace desktoptest {
namespace {

TEST_F(SessionTest, ConsolePortIsRefusedWithItsReasonAndNeverOpened) {
  testutil::PtyPair console;  // stands in for the UART behind ttyS0
  testutil::PortTree tree;
  tree.AddConsoleUart("ttyS0", console);
  WriteSettings("COM1", "4800", "NMEA");
  TMainFormOptions options = Options();
  options.SysRoot = tree.Sys();
  options.DevRoot = tree.Dev();
  Start(std::move(options));
  std::vector<std::string> offered;
  answer = [&offered](TSetupDataSource& dialog) {
    for (const PortInfo& port : dialog.Ports()) offered.push_back(port.path);
    return int(QDialog::Rejected);
  };

  Connect();
  EXPECT_EQ(errors, std::vector<std::string>{tree.Dev("ttyS0") +
                                             ": this port is the system console; it is not opened for a receiver"});
  EXPECT_EQ(dialogAt.size(), 1u);
  EXPECT_TRUE(offered.empty()) << "the dialog offers the console";
  EXPECT_FALSE(form->Comm.Connected());
  EXPECT_FALSE(form->ConnectBtn->Down());
  EXPECT_FALSE(console.SlaveLine().raw) << "the console was opened";
}

}  // namespace
}  // namespace desktoptest
