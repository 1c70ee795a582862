/*
 * Builds the data-source dialog, which lists the usable serial ports in a table and a combo box
 * kept in step. It preselects the port and baud rate the settings name, and on OK hands the chosen
 * name, the optional rate and the protocol to OnApply. Both widgets are filled from ports_ in the
 * same order, so a row of one is the same port in the other. Each change handler blocks the other
 * widget's signals while mirroring, so a selection does not come back. A settings port the list
 * lacks is appended as a row of its own when the port check allows it.
 */
#include "desktop/SetupDataSource.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>

#include <filesystem>

#include "controls/HandlerGuard.h"
#include "platform/PortNames.h"

std::vector<PortInfo> UsablePorts(const std::string& sysRoot, const std::string& devRoot,
                                  const std::function<bool(const PortInfo&)>& canOpen) {
  std::vector<PortInfo> usable;
  for (PortInfo& port : ListSerialPorts(sysRoot, devRoot)) {
    // An empty canOpen keeps every listed port; otherwise only those it accepts, in list order.
    if (!canOpen || canOpen(port)) usable.push_back(std::move(port));
  }
  return usable;
}

namespace {

// The row of the port the settings name: its path or kernel name, else the listed node that a link
// leads to; -1 when none is listed.
int RowOfPort(const std::vector<PortInfo>& ports, const std::string& currentPort, const std::string& currentPath) {
  // A first pass looks for an exact path or kernel-name match, and only then does a second pass
  // look for a node the same device, so an exact match wins even when a linked row comes earlier.
  for (size_t k = 0; k < ports.size(); ++k) {
    if (ports[k].path == currentPort || ports[k].path == currentPath || ports[k].name == currentPort) {
      return static_cast<int>(k);
    }
  }
  for (size_t k = 0; k < ports.size(); ++k) {
    if (SamePortDevice(ports[k].path, currentPath)) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace

TSetupDataSource::TSetupDataSource(QWidget* owner, std::vector<PortInfo> ports, const std::string& currentPort,
                                   const std::string& currentPath, uint32_t currentBaud, const std::string& sysRoot,
                                   const std::string& devRoot)
    : QDialog(owner), ports_(std::move(ports)) {
  setObjectName("SetupDataSource");
  setWindowTitle("Data Source Setup");
  setFixedSize(323, 294);
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  setFont(font);

  OkBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), "OK", this);
  OkBtn->setObjectName("OkBtn");
  OkBtn->setGeometry(51, 256, 75, 25);
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), "Cancel", this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setGeometry(171, 256, 75, 25);

  GroupBox1 = new QGroupBox("Setting", this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(0, 0, 323, 89);
  Label1 = new QLabel("Port", GroupBox1);
  Label1->setObjectName("Label1");
  Label1->move(11, 24);
  Label2 = new QLabel("Baud Rate", GroupBox1);
  Label2->setObjectName("Label2");
  Label2->move(11, 56);
  ComPort = new QComboBox(GroupBox1);
  ComPort->setObjectName("ComPort");
  ComPort->setGeometry(72, 20, 89, 21);
  // Device paths are longer than the box; the drop-down list shows them whole.
  ComPort->view()->setMinimumWidth(180);
  BaudRate = new QComboBox(GroupBox1);
  BaudRate->setObjectName("BaudRate");
  BaudRate->setGeometry(72, 52, 89, 21);
  // The items follow kBaudRates' order, so OkBtnClick can use the combo index directly as an index
  // into kBaudRates.
  for (uint32_t rate : kBaudRates) BaudRate->addItem(QString::number(rate));

  ProtocolRG = new QGroupBox("Protocol", GroupBox1);
  ProtocolRG->setObjectName("ProtocolRG");
  ProtocolRG->setGeometry(166, 12, 144, 61);
  ProtocolSiRF = new QRadioButton("SiRF", ProtocolRG);
  ProtocolSiRF->setObjectName("ProtocolSiRF");
  ProtocolSiRF->setGeometry(8, 16, 128, 18);
  ProtocolNMEA = new QRadioButton("NMEA", ProtocolRG);
  ProtocolNMEA->setObjectName("ProtocolNMEA");
  ProtocolNMEA->setGeometry(8, 36, 128, 18);
  protocolGroup_ = new QButtonGroup(this);
  // Id 0 is SiRF; OkBtnClick reports the protocol by testing for this id.
  protocolGroup_->addButton(ProtocolSiRF, 0);
  protocolGroup_->addButton(ProtocolNMEA, 1);
  // NMEA is checked by default; this constructor takes no protocol from the settings.
  ProtocolNMEA->setChecked(true);

  GroupBox2 = new QGroupBox("Available Comm Port", this);
  GroupBox2->setObjectName("GroupBox2");
  GroupBox2->setGeometry(0, 89, 323, 152);
  CommList = new QTableWidget(GroupBox2);
  CommList->setObjectName("CommList");
  CommList->setGeometry(2, 16, 319, 134);
  CommList->setColumnCount(2);
  CommList->setHorizontalHeaderLabels({"Name", "Device Description"});
  CommList->verticalHeader()->hide();
  CommList->verticalHeader()->setDefaultSectionSize(20);
  CommList->horizontalHeader()->setStretchLastSection(true);
  // Wider than the 51 pixels a "COMn" name needed: the names are device paths here.
  CommList->setColumnWidth(0, 100);
  CommList->setSelectionBehavior(QAbstractItemView::SelectRows);
  CommList->setSelectionMode(QAbstractItemView::SingleSelection);
  CommList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CommList->setShowGrid(true);

  // Fill the controls: rate, port list, current port.
  const int baudIndex = BaudRate->findText(QString::number(currentBaud));
  BaudRate->setCurrentIndex(baudIndex);  // -1: a rate the list does not offer selects nothing

  // The port the settings name, offered below the list that lacks it (see the header).
  int current = RowOfPort(ports_, currentPort, currentPath);
  // The added row goes last, at the list's old size, and is kept only for a non-empty path that
  // CheckPortAllowed reports available.
  if (current < 0 && !currentPath.empty() && CheckPortAllowed(currentPath, sysRoot, devRoot).available) {
    PortInfo kept;
    kept.name = std::filesystem::path(currentPath).filename().string();
    kept.path = currentPath;
    kept.description = kUnknownPortDescription;
    current = static_cast<int>(ports_.size());
    ports_.push_back(std::move(kept));
  }

  ComPort->clear();
  CommList->setRowCount(static_cast<int>(ports_.size()));
  for (size_t k = 0; k < ports_.size(); ++k) {
    // The device path, not the kernel name, is shown and put in the combo box; CommListSelectCell
    // finds the combo entry by this text.
    const QString name = QString::fromStdString(ports_[k].path);
    auto* nameItem = new QTableWidgetItem(name);
    auto* descItem = new QTableWidgetItem(QString::fromStdString(ports_[k].description));
    CommList->setItem(static_cast<int>(k), 0, nameItem);
    CommList->setItem(static_cast<int>(k), 1, descItem);
    ComPort->addItem(name);
  }

  currentPort_ = currentPort;
  // The settings' row is recorded before the fallback below, so a first row chosen only as a
  // default does not keep the settings name in OkBtnClick.
  currentRow_ = current;
  // With no match but some ports listed, the first row is preselected.
  if (current < 0 && !ports_.empty()) current = 0;
  if (current >= 0) {
    ComPort->setCurrentIndex(current);
    CommList->setCurrentCell(current, 0);
  } else {
    // With no port at all, nothing is selected and UpdateOk leaves OK disabled.
    ComPort->setCurrentIndex(-1);
  }

  // activated fires only on the user's choice, not on setCurrentIndex, so the preselection above
  // runs no handler.
  connect(ComPort, &QComboBox::activated, this,
          [this] { CallGuarded(this, [this] { ComPortChange(); }); });
  // These connections are made after the preselection, so setCurrentCell during construction calls
  // no handler.
  connect(CommList, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { CallGuarded(this, [this, row] { CommListSelectCell(row); }); });
  connect(OkBtn, &QPushButton::clicked, this, [this] {
    CallGuarded(this, [this] {
      // A throw from OkBtnClick leaves the lambda before accept, so the dialog stays open.
      OkBtnClick();
      accept();
    });
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  UpdateOk();
}

void TSetupDataSource::UpdateOk() { OkBtn->setEnabled(ComPort->currentIndex() >= 0); }

void TSetupDataSource::ComPortChange() {
  const int index = ComPort->currentIndex();
  if (index >= 0) {
    // Blocking CommList keeps currentCellChanged from calling CommListSelectCell back.
    const QSignalBlocker block(CommList);
    CommList->setCurrentCell(index, 0);
  }
  UpdateOk();
}

void TSetupDataSource::CommListSelectCell(int row) {
  const QSignalBlocker block(ComPort);
  // No current cell (row -1) or a row without an item clears the combo selection, which disables
  // OK.
  const QTableWidgetItem* item = row >= 0 ? CommList->item(row, 0) : nullptr;
  ComPort->setCurrentIndex(item ? ComPort->findText(item->text()) : -1);
  UpdateOk();
}

void TSetupDataSource::OkBtnClick() {
  const int port = ComPort->currentIndex();
  // Checked here as well as by the disabled button, since OkBtnClick is only reached through the
  // OK handler.
  if (port < 0) throw std::runtime_error("No serial port is chosen.");
  std::optional<uint32_t> baud;
  // No rate selected (a settings rate the list lacks) leaves baud empty.
  if (BaudRate->currentIndex() >= 0) baud = kBaudRates[BaudRate->currentIndex()];
  // The port the settings name keeps the name they give it.
  const std::string name = port == currentRow_ ? currentPort_ : ComPort->currentText().toStdString();
  // The third argument is true for SiRF, the button with id 0.
  if (OnApply) OnApply(name, baud, protocolGroup_->checkedId() == 0);
}
