// The Port Setting dialog's list: which entry it starts on, and the port text that OK hands back.
#include "handheld/ui/PortSettingDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "common/Fixtures.h"
#include "common/PortTree.h"
#include "common/PtyPair.h"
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
      // Unplugged for the moment: still the port the program is set to, below the machine's.
      {"pl2303   ttyUSB7", 2, -1, "pl2303   ttyUSB7"},
      {"pl2303   ttyUSB7", 2, 1, "serial   ttyS0"},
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

// The data file names a port that the machine's list does not show (a pseudo-terminal here, as a
// network serial port or an adapter unplugged for the moment would be): the dialog offers it,
// chosen, below the machine's ports, and OK applies the rate and protocol chosen on the same page
// to it; the connection stays.
TEST(PortSettingDialog, APortTheListLacksStaysAChoiceAndOkAppliesRateAndProtocolToIt) {
  testutil::PtyPair pty;
  const std::string port = "pty   " + pty.Path();
  const SettingsRecord stored = testutil::RecordFor(port, 4800, psSiRF);
  testutil::WindowFixture f(&stored);
  f.ports = {"serial   ttyS0"};
  HandheldWindow& w = *f.window;
  w.show();
  ASSERT_TRUE(w.Link().ConnectPort());
  const uint64_t generation = w.Link().Generation();
  ASSERT_EQ(pty.SlaveLine().baudRate, 4800u);

  ASSERT_TRUE(testutil::WithPortSettingDialog(w, [&](PortSettingDialog& d) {
    [&] {
      ASSERT_EQ(d.PortList()->count(), 2);
      EXPECT_EQ(d.PortList()->itemText(0).toStdString(), "serial   ttyS0");
      EXPECT_EQ(d.PortList()->currentIndex(), 1);
      EXPECT_EQ(d.PortList()->currentText().toStdString(), port);
      EXPECT_EQ(d.BaudList()->currentText().toStdString(), "4800");
      EXPECT_TRUE(d.SirfButton()->isChecked());
    }();
    d.BaudList()->setCurrentIndex(3);
    d.NmeaButton()->setChecked(true);
    EXPECT_TRUE(d.grab().save(QString::fromStdString(testutil::BuildDir() + "/pelmarine-port-setting-unlisted.png")));
  }));
  EXPECT_TRUE(w.Link().IsOpen());
  EXPECT_EQ(w.Link().Generation(), generation);
  EXPECT_EQ(w.Link().PortString(), port);
  EXPECT_EQ(w.Link().PortBaudRate(), 38400);
  EXPECT_EQ(pty.SlaveLine().baudRate, 38400u);
  EXPECT_EQ(w.Link().CurrentProtocol(), psNMEA);
  EXPECT_TRUE(f.messages.empty());
  w.Link().DisconnectPort();
  w.hide();
}

// The port text names a port the list lacks: it stays a choice when Connect could open it (a
// pseudo-terminal, an adapter unplugged for the moment), and is none when Connect would refuse it
// in any case: the system console, or a file that is no serial line.
TEST(PortSettingDialog, APortTheListLacksIsAChoiceUnlessConnectWouldRefuseIt) {
  testutil::PtyPair console;
  testutil::PtyPair pty;
  testutil::PortTree tree;
  tree.AddConsoleUart("ttyS0", console);
  tree.AddPort("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0", "usb-serial/pl2303", "");
  testutil::TempDir dir;
  testutil::WriteFile(dir / "plain", "");
  const std::vector<std::string> entries = {"pl2303   ttyUSB0"};
  const struct {
    std::string portText;
    bool offered;
  } cases[] = {
      {"pty   " + pty.Path(), true},
      {"pl2303   ttyUSB7", true},
      {"Serial   COM1:", false},
      {"serial   ttyS0", false},
      {"null   /dev/null", false},
      {"tty   /dev/tty", false},
      {"file   " + dir / "plain", false},
      {"folder   " + dir.path().string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.portText);
    PortSettingDialog d(entries, c.portText, 9600, psNMEA, nullptr, tree.Dev(), tree.Sys());
    ASSERT_EQ(d.PortList()->count(), c.offered ? 2 : 1);
    EXPECT_EQ(d.PortList()->currentIndex(), c.offered ? 1 : -1);
    const PortSettingDialog::Result r = d.Choice();
    EXPECT_EQ(r.portChosen, c.offered);
    if (c.offered) {
      EXPECT_EQ(r.port, c.portText);
    }
  }
  EXPECT_FALSE(console.SlaveLine().raw) << "the console was opened";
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
