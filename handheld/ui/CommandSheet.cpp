/*
 * Builds the three-page command dialog over the window that owns it. Each page's OK reads that
 * page's widgets and passes them to its page handler, along with a PageContext built from the
 * window's link, its Pause and a "Warning!" message box, then closes the dialog. The starting
 * values on the NMEA and SiRF pages come from window_.Settings() when the pages are built. Default
 * on the NMEA page writes straight into those settings and sends nothing.
 */
#include "handheld/ui/CommandSheet.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "handheld/core/CommandPages.h"
#include "handheld/ui/HandheldWindow.h"
#include "handheld/ui/PortSettingDialog.h"

using namespace handheld;

namespace {

// The label always has an 18-pixel height, and its parent owns it.
QLabel* Label(QWidget* parent, const char* text, int x, int y, int w) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 18);
  return l;
}

}  // namespace

// The order of addTab sets the tab indices: 0 is Initialize, 1 is NMEA and 2 is SiRF. The zero
// margins let the tabs fill the fixed 240 x 294 dialog.
CommandSheet::CommandSheet(HandheldWindow& window) : QDialog(&window), window_(window) {
  setWindowTitle("Trelvisor Command");
  setFixedSize(240, 294);
  tabs_ = new QTabWidget(this);
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->addTab(BuildInitializePage(), "Initialize");
  tabs_->addTab(BuildNmeaPage(), "NMEA");
  tabs_->addTab(BuildSirfPage(), "SiRF");
  tabs_->setCurrentIndex(0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
}

// OK is handed back through the reference so that each page can connect its own slot. Cancel is
// wired here to reject. OK is the only default button, so Enter presses it.
void CommandSheet::AddOkCancel(QWidget* page, QPushButton*& ok, int y) {
  ok = new QPushButton("OK", page);
  ok->setGeometry(40, y, 60, 24);
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", page);
  cancel->setGeometry(130, y, 60, 24);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* CommandSheet::BuildInitializePage() {
  auto* page = new QWidget;
  auto* mode = new QGroupBox("Reset mode", page);
  mode->setGeometry(17, 8, 200, 100);
  const char* names[] = {"Hot start", "Warm start", "Cold start", "Factory"};
  for (int i = 0; i < 4; ++i) {
    resetButtons[static_cast<size_t>(i)] = new QRadioButton(names[i], mode);
    resetButtons[static_cast<size_t>(i)]->setGeometry(18, 18 + 20 * i, 170, 18);
  }
  // Factory starts checked. Index 3 matches the Factory branch that InitializeOk tests first.
  resetButtons[3]->setChecked(true);
  auto* messages = new QGroupBox("Messages", page);
  messages->setGeometry(17, 114, 200, 64);
  rawTrack = new QCheckBox("Enable raw track data", messages);
  rawTrack->setGeometry(18, 18, 175, 18);
  rawTrack->setChecked(true);
  developmentData = new QCheckBox("Enable development data", messages);
  developmentData->setGeometry(18, 38, 175, 18);
  developmentData->setChecked(true);
  AddOkCancel(page, initializeOk, 192);
  // This connect must come after AddOkCancel, which is what sets initializeOk.
  connect(initializeOk, &QPushButton::clicked, this, &CommandSheet::InitializeOk);
  return page;
}

QWidget* CommandSheet::BuildNmeaPage() {
  auto* page = new QWidget;
  Label(page, "BaudRate :", 10, 9, 70);
  nmeaBaud = new QComboBox(page);
  nmeaBaud->setGeometry(85, 6, 130, 22);
  FillBaudList(nmeaBaud, window_.Settings().NmeaBaudRate, 9600);
  const char* names[] = {"GGA :", "GLL  :", "GSA :", "GSV :", "RMC :", "VTG :", "MSS :", "User :", "User :", "User :"};
  for (int k = 0; k < 10; ++k) {
    // Two columns of five. For example, k = 7 gives x = 118 and y = 40 + 28 * 2 = 96, with its
    // label at y = 98.
    const int x = k < 5 ? 8 : 118;
    const int y = 40 + 28 * (k % 5);
    Label(page, names[k], x, y + 2, 40);
    auto* spin = new QSpinBox(page);
    // The receiver takes a rate of 0 (off) to 255 seconds; nothing else can be entered.
    spin->setRange(0, 255);
    spin->setAlignment(Qt::AlignRight);
    spin->setGeometry(x + 42, y, 62, 22);
    bool ok = false;
    // The stored rate is text, and text that is not a number shows as 0. setRange comes first, so
    // setValue clamps a stored value outside 0..255.
    const int value = QString::fromStdString(window_.Settings().MsgRates[static_cast<size_t>(k)]).toInt(&ok);
    spin->setValue(ok ? value : 0);
    rates[static_cast<size_t>(k)] = spin;
  }
  nmeaDefault = new QPushButton("Default", page);
  nmeaDefault->setGeometry(170, 192, 60, 24);
  connect(nmeaDefault, &QPushButton::clicked, this, &CommandSheet::NmeaDefault);
  // This page lays out its own three buttons, at x = 10, 90 and 170, because of the extra Default
  // button.
  nmeaOk = new QPushButton("OK", page);
  nmeaOk->setGeometry(10, 192, 60, 24);
  nmeaOk->setDefault(true);
  connect(nmeaOk, &QPushButton::clicked, this, &CommandSheet::NmeaOk);
  auto* cancel = new QPushButton("Cancel", page);
  cancel->setGeometry(90, 192, 60, 24);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  return page;
}

QWidget* CommandSheet::BuildSirfPage() {
  auto* page = new QWidget;
  Label(page, "BaudRate :", 10, 9, 70);
  sirfBaud = new QComboBox(page);
  sirfBaud->setGeometry(85, 6, 130, 22);
  FillBaudList(sirfBaud, window_.Settings().SirfBaudRate, 38400);
  const char* names[] = {"Data Bit :", "Stop Bit :", "Parity :"};
  const char* values[] = {"8", "1", "N"};
  for (int i = 0; i < 3; ++i) {
    Label(page, names[i], 10, 40 + 28 * i, 70)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* edit = new QLineEdit(values[i], page);
    // The fields are disabled and show fixed values. SirfOk never reads them.
    edit->setEnabled(false);
    edit->setGeometry(85, 38 + 28 * i, 130, 22);
  }
  AddOkCancel(page, sirfOk, 192);
  connect(sirfOk, &QPushButton::clicked, this, &CommandSheet::SirfOk);
  return page;
}

void CommandSheet::InitializeOk() {
  InitializeChoice choice;
  // The tests run from Factory down, and the first checked button wins. If no button is checked,
  // the result falls through to rmHot.
  choice.mode = resetButtons[3]->isChecked()   ? rmFactory
                : resetButtons[2]->isChecked() ? rmCold
                : resetButtons[1]->isChecked() ? rmWarmNoInit
                                               : rmHot;
  choice.rawTrack = rawTrack->isChecked();
  choice.developmentData = developmentData->isChecked();
  // The lambdas capture this. The handler runs synchronously while the sheet still exists.
  PageContext page{window_.Link(), [this](int ms) { window_.Pause(ms); },
                   [this](const std::string& text) { window_.ShowMessageBox(text, "Warning!"); }};
  InitializePageOk(page, choice);
  // accept runs once the handler has returned, so the sheet closes even after the handler has
  // shown a warning.
  accept();
}

void CommandSheet::NmeaOk() {
  std::array<int, 10> values{};
  for (size_t k = 0; k < values.size(); ++k) values[k] = rates[k]->value();
  PageContext page{window_.Link(), [this](int ms) { window_.Pause(ms); },
                   [this](const std::string& text) { window_.ShowMessageBox(text, "Warning!"); }};
  NmeaPageOk(page, window_.Settings(), SelectedBaud(nmeaBaud, 9600), values);
  accept();
}

void CommandSheet::NmeaDefault() {
  // The receiver's usual set, and its usual NMEA rate of 4800 as the page's rate.
  nmeaBaud->setCurrentIndex(nmeaBaud->findText("4800"));
  // The defaults are text, converted with std::stoi. The spin boxes and the stored settings both
  // change, so Cancel afterwards does not undo the stored values.
  const auto& defaults = DefaultMsgRates();
  for (size_t k = 0; k < rates.size(); ++k) rates[k]->setValue(std::stoi(defaults[k]));
  window_.Settings().MsgRates = defaults;
  window_.Settings().NmeaBaudRate = 4800;
}

void CommandSheet::SirfOk() {
  PageContext page{window_.Link(), [this](int ms) { window_.Pause(ms); },
                   [this](const std::string& text) { window_.ShowMessageBox(text, "Warning!"); }};
  SirfPageOk(page, window_.Settings(), SelectedBaud(sirfBaud, 38400));
  accept();
}
