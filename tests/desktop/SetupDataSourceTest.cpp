#include "desktop/SetupDataSource.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "common/Fixtures.h"
#include "common/PortTree.h"
#include "common/PtyPair.h"

namespace {

using testutil::PortTree;

// The four kinds of port a desktop machine shows: a USB adapter, an on-board UART, an 8250 port
// with no UART behind it, and the serial console.
void AddTypicalPorts(PortTree& tree) {
  tree.AddUsbDevice("pci0000:00/usb1/1-2", "Prolific Technology Inc.", "USB-Serial Controller");
  tree.AddPort("ttyUSB0", "pci0000:00/usb1/1-2/1-2:1.0/ttyUSB0", "", "");
  tree.AddPort("ttyS0", "pnp0/00:04", "", "4");
  tree.AddPort("ttyS1", "platform/serial8250", "", "0");
  tree.AddPort("ttyS2", "pnp0/00:05", "", "4");
  tree.SetConsole("tty0 ttyS2");
}

struct Applied {
  int calls = 0;
  std::string port;
  std::optional<uint32_t> baud;
  bool sirf = false;
};

// The dialog on the ports of `tree`, the settings naming `current`, which opens `currentPath` ("":
// `current` itself).
std::unique_ptr<TSetupDataSource> MakeDialog(const PortTree& tree, const std::string& current, uint32_t baud,
                                             Applied& applied, const std::string& currentPath = "") {
  auto dialog = std::make_unique<TSetupDataSource>(nullptr, UsablePorts(tree.Sys(), tree.Dev(), nullptr), current,
                                                   currentPath.empty() ? current : currentPath, baud, tree.Sys(),
                                                   tree.Dev());
  dialog->OnApply = [&applied](const std::string& port, std::optional<uint32_t> b, bool sirf) {
    ++applied.calls;
    applied.port = port;
    applied.baud = b;
    applied.sirf = sirf;
  };
  return dialog;
}

std::vector<std::string> Column(const QTableWidget* grid, int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < grid->rowCount(); ++row) texts.push_back(grid->item(row, column)->text().toStdString());
  return texts;
}

TEST(SetupDataSource, ListsThePortsOfTheMachineWithTheirDescriptions) {
  PortTree tree;
  AddTypicalPorts(tree);
  Applied applied;
  auto dialog = MakeDialog(tree, tree.Dev("ttyUSB0"), 38400, applied);

  // The absent 8250 port and the console are left out.
  EXPECT_EQ(Column(dialog->CommList, 0), (std::vector<std::string>{tree.Dev("ttyS0"), tree.Dev("ttyUSB0")}));
  EXPECT_EQ(dialog->CommList->item(1, 1)->text().toStdString(), "Prolific Technology Inc. USB-Serial Controller");
  EXPECT_EQ(dialog->CommList->horizontalHeaderItem(0)->text(), "Name");
  EXPECT_EQ(dialog->CommList->horizontalHeaderItem(1)->text(), "Device Description");
  EXPECT_EQ(dialog->ComPort->count(), 2);

  // The current port is chosen in both; the rate box shows the current rate; NMEA is always offered.
  EXPECT_EQ(dialog->ComPort->currentText().toStdString(), tree.Dev("ttyUSB0"));
  EXPECT_EQ(dialog->CommList->currentRow(), 1);
  EXPECT_EQ(dialog->BaudRate->currentText(), "38400");
  EXPECT_TRUE(dialog->ProtocolNMEA->isChecked());
  EXPECT_EQ(dialog->windowTitle(), "Data Source Setup");
  EXPECT_EQ(dialog->size(), QSize(323, 294));
}

TEST(SetupDataSource, APortConnectWouldRefuseAndAnUnknownRateSelectTheFirstPortAndNoRate) {
  PortTree tree;
  AddTypicalPorts(tree);
  Applied applied;
  auto dialog = MakeDialog(tree, tree.Dev("ttyS2"), 600, applied);  // the console
  EXPECT_EQ(dialog->ComPort->count(), 2);
  EXPECT_EQ(dialog->ComPort->currentIndex(), 0);
  EXPECT_EQ(dialog->CommList->currentRow(), 0);
  EXPECT_EQ(dialog->BaudRate->currentIndex(), -1);

  // OK keeps the rate (none chosen) and hands over the port and protocol.
  dialog->ProtocolSiRF->setChecked(true);
  QTest::mouseClick(dialog->OkBtn, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(applied.calls, 1);
  EXPECT_EQ(applied.port, tree.Dev("ttyS0"));
  EXPECT_FALSE(applied.baud.has_value());
  EXPECT_TRUE(applied.sirf);
}

// The settings may name a port by a link that outlives replugging (/dev/serial/by-id/...): that port
// is the one chosen at start, and confirming it keeps the link as the name.
TEST(SetupDataSource, APortNamedByALinkIsChosenAndKeepsItsName) {
  PortTree tree;
  AddTypicalPorts(tree);
  tree.AddById("usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0", "ttyUSB0");
  const std::string byId = tree.Dev("serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0");
  struct Case {
    const char* name;
    std::vector<int> rowsChosen;  // by the user, in turn, before OK
    std::string applied;
  };
  const Case cases[] = {
      {"confirmed as offered", {}, byId},
      {"another port", {0}, tree.Dev("ttyS0")},
      {"another port, then back", {0, 1}, byId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Applied applied;
    auto dialog = MakeDialog(tree, byId, 4800, applied);
    EXPECT_EQ(dialog->CommList->currentRow(), 1);
    EXPECT_EQ(dialog->ComPort->currentText().toStdString(), tree.Dev("ttyUSB0"));
    for (int row : c.rowsChosen) dialog->CommList->setCurrentCell(row, 0);
    QTest::mouseClick(dialog->OkBtn, Qt::LeftButton);
    EXPECT_EQ(applied.calls, 1);
    EXPECT_EQ(applied.port, c.applied);
  }
}

// The settings name a port the list lacks. One that connecting could open (a pseudo-terminal, an
// adapter unplugged for the moment) is still the port the program is set to: it is offered below the
// others, chosen, and OK hands back its name with the rate and protocol chosen. One that connecting
// would refuse in any case (the console, a file that is no serial line) is no choice.
TEST(SetupDataSource, APortTheListLacksIsAChoiceUnlessConnectingWouldRefuseIt) {
  testutil::PtyPair pty;
  PortTree tree;
  AddTypicalPorts(tree);
  testutil::WriteFile(tree.Dev("gps.log"), "");
  const struct {
    std::string name;  // as the settings hold it
    std::string path;  // the device it opens
    bool offered;
  } cases[] = {
      {pty.Path(), pty.Path(), true},
      {tree.Dev("ttyUSB7"), tree.Dev("ttyUSB7"), true},
      {"COM9", tree.Dev("ttyS8"), true},
      {tree.Dev("ttyS2"), tree.Dev("ttyS2"), false},  // the console
      {"COM3", tree.Dev("ttyS2"), false},
      {tree.Dev("gps.log"), tree.Dev("gps.log"), false},
      {tree.Dev(), tree.Dev(), false},
      {"/dev/null", "/dev/null", false},
      {"/dev/tty", "/dev/tty", false},
  };
  const std::vector<std::string> listed = {tree.Dev("ttyS0"), tree.Dev("ttyUSB0")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Applied applied;
    auto dialog = MakeDialog(tree, c.name, 4800, applied, c.path);
    std::vector<std::string> rows = listed;
    if (c.offered) rows.push_back(c.path);
    EXPECT_EQ(Column(dialog->CommList, 0), rows);
    EXPECT_EQ(dialog->ComPort->count(), static_cast<int>(rows.size()));
    const int chosen = c.offered ? 2 : 0;
    EXPECT_EQ(dialog->CommList->currentRow(), chosen);
    EXPECT_EQ(dialog->ComPort->currentIndex(), chosen);
    if (c.offered) {
      EXPECT_EQ(dialog->CommList->item(2, 1)->text().toStdString(), "Unknow Device");
      if (c.path == pty.Path()) {
        dialog->show();
        EXPECT_TRUE(
            dialog->grab().save(QString::fromStdString(testutil::BuildDir() + "/setup-data-source-unlisted.png")));
      }
    }
    dialog->BaudRate->setCurrentIndex(dialog->BaudRate->findText("9600"));
    dialog->ProtocolSiRF->setChecked(true);
    ASSERT_TRUE(dialog->OkBtn->isEnabled());
    QTest::mouseClick(dialog->OkBtn, Qt::LeftButton);
    EXPECT_EQ(applied.calls, 1);
    EXPECT_EQ(applied.port, c.offered ? c.name : tree.Dev("ttyS0"));
    EXPECT_EQ(applied.baud, 9600u);
    EXPECT_TRUE(applied.sirf);
  }
}

TEST(SetupDataSource, BluetoothPortsAreOffered) {
  PortTree tree;
  tree.AddPort("ttyS0", "pnp0/00:04", "", "4");
  tree.AddRfcomm("rfcomm0", "00:0B:0D:88:A2:13");
  Applied applied;
  auto dialog = MakeDialog(tree, tree.Dev("rfcomm0"), 4800, applied);
  EXPECT_EQ(Column(dialog->CommList, 0), (std::vector<std::string>{tree.Dev("rfcomm0"), tree.Dev("ttyS0")}));
  EXPECT_EQ(Column(dialog->CommList, 1), (std::vector<std::string>{"Bluetooth 00:0B:0D:88:A2:13", "Unknow Device"}));
  EXPECT_EQ(dialog->CommList->currentRow(), 0);
  dialog->show();
  EXPECT_TRUE(dialog->grab().save(QString::fromStdString(testutil::BuildDir() + "/setup-data-source-bluetooth.png")));
}

TEST(SetupDataSource, PortBoxAndGridFollowEachOther) {
  PortTree tree;
  AddTypicalPorts(tree);
  Applied applied;
  auto dialog = MakeDialog(tree, tree.Dev("ttyS0"), 4800, applied);

  dialog->CommList->setCurrentCell(1, 1);
  EXPECT_EQ(dialog->ComPort->currentIndex(), 1);

  dialog->ComPort->setCurrentIndex(0);
  emit dialog->ComPort->activated(0);
  EXPECT_EQ(dialog->CommList->currentRow(), 0);

  dialog->BaudRate->setCurrentIndex(dialog->BaudRate->findText("9600"));
  QTest::mouseClick(dialog->OkBtn, Qt::LeftButton);
  EXPECT_EQ(applied.port, tree.Dev("ttyS0"));
  EXPECT_EQ(applied.baud, 9600u);
  EXPECT_FALSE(applied.sirf);
}

TEST(SetupDataSource, CancelAppliesNothingAndNoPortMeansNoOk) {
  PortTree tree;
  AddTypicalPorts(tree);
  Applied applied;
  {
    auto dialog = MakeDialog(tree, "COM1", 4800, applied);
    QTest::mouseClick(dialog->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
  }
  PortTree empty;
  auto dialog = MakeDialog(empty, "/dev/null", 4800, applied);
  EXPECT_EQ(dialog->CommList->rowCount(), 0);
  EXPECT_EQ(dialog->ComPort->currentIndex(), -1);
  EXPECT_FALSE(dialog->OkBtn->isEnabled());
  EXPECT_EQ(applied.calls, 0);
}

TEST(SetupDataSource, PortsThatCannotBeOpenedAreLeftOut) {
  PortTree tree;
  AddTypicalPorts(tree);
  const auto ports = UsablePorts(tree.Sys(), tree.Dev(), [](const PortInfo& p) { return p.name != "ttyS0"; });
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0].name, "ttyUSB0");
}

}  // namespace
