#include "handheld/ui/PortSettingDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "handheld/core/PortText.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/ui/HandheldWindow.h"
#include "platform/PortNames.h"

using namespace handheld;

void FillBaudList(QComboBox* list, int32_t baud, int32_t fallback) {
  list->clear();
  for (int32_t b : BaudTable) list->addItem(QString::number(b));
  const int at = list->findText(QString::number(IsTableBaud(baud) ? baud : fallback), Qt::MatchExactly);
  list->setCurrentIndex(at);
}

int32_t SelectedBaud(const QComboBox* list, int32_t fallback) {
  bool ok = false;
  const int32_t baud = list->currentText().toInt(&ok);
  return ok && IsTableBaud(baud) ? baud : fallback;
}

namespace {

// The entry of the port that `portString` names: the same text, else the same device; -1 for none.
int EntryOfPort(const std::vector<std::string>& entries, const std::string& portString, const std::string& devRoot) {
  for (size_t k = 0; k < entries.size(); ++k) {
    if (entries[k] == portString) return static_cast<int>(k);
  }
  const std::string device = DevicePathOf(DeviceNameOf(portString), devRoot);
  for (size_t k = 0; k < entries.size(); ++k) {
    if (SamePortDevice(DevicePathOf(DeviceNameOf(entries[k]), devRoot), device)) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace

PortSettingDialog::PortSettingDialog(const std::vector<std::string>& ports, const std::string& portString,
                                     int32_t baud, int32_t protocol, QWidget* parent, const std::string& devRoot,
                                     const std::string& sysRoot)
    : QDialog(parent), portString_(portString), portEntry_(EntryOfPort(ports, portString, devRoot)) {
  setWindowTitle("Port Setting");
  setFixedSize(240, 294);
  auto* group = new QGroupBox("GPS Protocol", this);
  group->setGeometry(26, 20, 178, 76);
  nmea_ = new QRadioButton("NMEA", group);
  nmea_->setGeometry(24, 22, 120, 20);
  sirf_ = new QRadioButton("SiRF", group);
  sirf_->setGeometry(24, 46, 120, 20);
  nmea_->setChecked(protocol == psNMEA);
  sirf_->setChecked(protocol == psSiRF);

  auto* portLabel = new QLabel("Port : ", this);
  portLabel->setGeometry(10, 114, 67, 20);
  portLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ports_ = new QComboBox(this);
  ports_->setObjectName("portList");
  ports_->setGeometry(77, 112, 150, 24);
  for (const std::string& entry : ports) ports_->insertItem(ports_->count(), QString::fromStdString(entry));
  // A port the machine's list does not show (a pseudo-terminal, a network serial port, an adapter
  // unplugged for the moment) is still the port the program is set to: it stays a choice, so that
  // OK applies the rate and protocol to it. One that Connect would refuse in any case is no choice.
  const std::string path = DevicePathOf(DeviceNameOf(portString), devRoot);
  if (portEntry_ < 0 && !path.empty() && CheckPortAllowed(path, sysRoot, devRoot).available) {
    portEntry_ = ports_->count();
    ports_->addItem(QString::fromStdString(portString));
  }
  ports_->setCurrentIndex(portEntry_);

  auto* baudLabel = new QLabel("BaudRate : ", this);
  baudLabel->setGeometry(0, 152, 77, 20);
  baudLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bauds_ = new QComboBox(this);
  bauds_->setObjectName("baudList");
  bauds_->setGeometry(77, 150, 150, 24);
  FillBaudList(bauds_, baud, 9600);

  auto* ok = new QPushButton("OK", this);
  ok->setGeometry(47, 214, 60, 24);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setGeometry(135, 214, 60, 24);
  connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
}

PortSettingDialog::Result PortSettingDialog::Choice() const {
  Result r;
  r.portChosen = ports_->currentIndex() >= 0;
  r.port = r.portChosen && ports_->currentIndex() == portEntry_ ? portString_
                                                                 : ports_->currentText().left(31).toStdString();
  r.baud = SelectedBaud(bauds_, 9600);
  r.protocol = nmea_->isChecked() ? psNMEA : sirf_->isChecked() ? psSiRF : psAutoScan;
  return r;
}

void PortSettingDialog::Apply(const Result& r, HandheldWindow& window) {
  SerialLink& link = window.Link();
  // Without a chosen port OK changes nothing, and says so: an empty choice must not wipe the port
  // or drop a working connection.
  if (!r.portChosen) {
    window.ShowMessageBox("No port is chosen, so nothing was changed: choose a port, then OK.", "Error!");
    return;
  }
  if (r.port != link.PortString()) {
    link.DisconnectPort();
    link.SetPortString(r.port);
  }
  link.SetCurrentProtocol(r.protocol);
  if (r.protocol == psAutoScan) window.ScanButton()->setChecked(true);
  if (!link.IsOpen()) {
    link.SetStoredBaudRate(r.baud);
    link.ConnectPort();
  } else {
    link.SetPortBaudRate(r.baud);
  }
}
