/*
 * Builds a fixed-size tabbed dialog with four pages (Initialize, NMEA, Main Port, Power Manager),
 * each with its own OK and Cancel. An OK runs its page handler through RunOk. The handler gathers
 * the page's controls into a plain values struct and sends it with a TCommandTarget built from the
 * context; the dialog closes only when the guarded call succeeds. FormCreate runs last in the
 * constructor and fills the pages from SR. FormClose runs once, from done or else the destructor,
 * and closed_ records that it ran. Errors from guarded handlers reach ShowError through the
 * reporter set first in the constructor.
 */
#include "desktop/ActionDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>

#include "controls/BtChkBox.h"
#include "controls/HandlerGuard.h"
#include "controls/ListBox.h"
#include "controls/TextFit.h"
#include "desktop/FileNameHelpers.h"
#include "desktop/PositionFile.h"

namespace {

// A spin box whose text can be disabled on its own: the arrows stay usable, as the trickle power
// up-downs' do while their edits are greyed.
class TUpDownEdit : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  // Makes QSpinBox's protected line edit reachable, so the text can be named and disabled while
  // the arrows stay live.
  QLineEdit* Edit() const { return lineEdit(); }
};

QLabel* Caption(const QString& text, QWidget* parent, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y);
  // Only a position is given, so the label is sized to its text.
  label->adjustSize();
  return label;
}

QLineEdit* Edit(const char* name, const QString& text, QWidget* parent, QRect bounds) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setGeometry(bounds);
  return edit;
}

QPushButton* Button(const char* name, const QString& text, QWidget* parent, QRect bounds) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(bounds);
  // Without auto-default, a focused button does not take Enter; the constructor makes only the
  // shown page's OK the default.
  button->setAutoDefault(false);
  return button;
}

QPushButton* OkButton(const char* name, QWidget* page) {
  // Every page's OK and Cancel stand at the same place: x 232 and 352, y 296.
  auto* button = Button(name, "OK", page, {232, 296, 75, 25});
  button->setIcon(page->style()->standardIcon(QStyle::SP_DialogOkButton));
  return button;
}

QPushButton* CancelButton(const char* name, QWidget* page) {
  auto* button = Button(name, "Cancel", page, {352, 296, 75, 25});
  button->setIcon(page->style()->standardIcon(QStyle::SP_DialogCancelButton));
  return button;
}

QComboBox* Combo(const char* name, const QStringList& items, QWidget* parent, QRect bounds) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);
  box->setGeometry(bounds);
  return box;
}

QGroupBox* RadioGroup(const char* name, const QString& caption, const QStringList& items, QWidget* parent,
                      QRect bounds, QButtonGroup*& group) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  box->setGeometry(bounds);
  // Each radio's id is its index in items, so checkedId gives the chosen item's index. The group
  // is owned by the box.
  group = new QButtonGroup(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* radio = new QRadioButton(items[i], box);
    radio->setObjectName(QString("%1%2").arg(name).arg(i));
    // Radios stand 20 pixels apart from y 18; the third is at y 58.
    radio->setGeometry(8, 18 + 20 * i, bounds.width() - 16, 18);
    group->addButton(radio, i);
  }
  // items must not be empty, since button(0) is dereferenced. This check happens before the
  // constructor connects idToggled, so it runs no handler.
  group->button(0)->setChecked(true);
  return box;
}

TUpDownEdit* UpDown(const char* name, const char* editName, int min, int max, int step, int position,
                    QWidget* parent, QRect bounds) {
  auto* spin = new TUpDownEdit(parent);
  spin->setObjectName(name);
  spin->Edit()->setObjectName(editName);
  // The range is set before the value because QSpinBox starts at 0..99: OnTime's 400 set first
  // would be stored as 99.
  spin->setRange(min, max);
  spin->setSingleStep(step);
  spin->setValue(position);
  spin->setGeometry(bounds);
  return spin;
}

// The check boxes have fixed sizes, and DejaVu runs wide: boxes that stand together take one type
// size, the largest at which every caption fits beside its glyph.
void FitCaptions(std::initializer_list<TBitCheckBox*> boxes) {
  // Caption widths are measured against the narrowest room, which is each box's width less the
  // left edge of its text. The font comes from the first box, so the list must not be empty.
  QStringList captions;
  int room = std::numeric_limits<int>::max();
  for (TBitCheckBox* box : boxes) {
    captions << box->Caption();
    // Takes the smallest room across the boxes.
    room = std::min(room, box->width() - box->Layout().Text.Left);
  }
  // The first box's font is the starting point for fitting.
  const QFont font = FontToFit((*boxes.begin())->font(), captions, room);
  for (TBitCheckBox* box : boxes) box->setFont(font);
}

// Turns a fixed list of texts into combo or list items.
template <size_t N>
QStringList Items(const std::array<const char*, N>& items) {
  QStringList list;
  for (const char* item : items) list << item;
  return list;
}

// Turns baud rates into their decimal texts for a combo.
template <size_t N>
QStringList Items(const std::array<uint32_t, N>& rates) {
  QStringList list;
  for (uint32_t rate : rates) list << QString::number(rate);
  return list;
}

// Converts between the edits' QString texts and the std::string fields of the page structs.
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TActionDlg::TActionDlg(QWidget* owner, TActionDlgContext context) : QDialog(owner), context_(std::move(context)) {
  setObjectName("ActionDlg");
  setWindowTitle("Action");
  // The dialog's handlers, and those of the controls on it, report their errors in its own box.
  SetHandlerErrorReporter(this, [this](const QString& text) { ShowError(text); });
  setFixedSize(465, 357);
  // Every control inherits this 11-pixel DejaVu Sans unless it is given a font of its own.
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  setFont(font);

  // The tab widget covers the whole dialog.
  PC = new QTabWidget(this);
  PC->setObjectName("PC");
  PC->setGeometry(0, 0, 465, 357);
  CreateInitializePage();
  CreateNMEAPage();
  CreateMainPortPage();
  CreatePowerManagerPage();

  // Enter reaches the OK of the page in view only.
  const std::array<QPushButton*, 4> oks = {SendInitDataBtn, SendSwitchNMEABtn, SetMainPort, SetPowerMode};
  // Tab index i holds page i in the order the pages were added, so oks[i] is that page's OK. The
  // array is captured by value.
  connect(PC, &QTabWidget::currentChanged, this, [oks](int index) {
    for (int i = 0; i < 4; ++i) oks[static_cast<size_t>(i)]->setDefault(i == index);
  });
  // Moving from tab 0 to tab 1 emits currentChanged, so the NMEA page opens with its OK as
  // default.
  PC->setCurrentIndex(1);
  SendSwitchNMEABtn->setDefault(true);

  // A change of either radio group, by the user or by FormCreate, runs its handler.
  connect(startGroup_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) CallGuarded(this, [this] { StartClick(Start); });
  });
  connect(powerGroup_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) CallGuarded(this, [this] { PowerModeClick(PowerMode); });
  });

  // Runs after every control and connection exists, so a restored radio index reaches StartClick
  // or PowerModeClick.
  CallGuarded(this, [this] { FormCreate(this); });
}

TActionDlg::~TActionDlg() {
  // The dialog can be destroyed without done ever running; FormClose then runs here, unguarded.
  if (!closed_) FormClose(this);
}

void TActionDlg::CreateInitializePage() {
  // Created without a parent; addTab gives the page to the tab widget.
  InitialDataSource = new QWidget;
  InitialDataSource->setObjectName("InitialDataSource");
  PC->addTab(InitialDataSource, "Initialize");
  PC->setTabToolTip(0, "Initialize Data Source");
  QWidget* page = InitialDataSource;

  auto* group = new QGroupBox("Initialize Position and Time", page);
  group->setObjectName("GroupBox1");
  group->setGeometry(8, 8, 257, 281);
  struct Row {
    QLineEdit** edit;
    const char* name;
    const char* label;
    const char* unit;
    const char* text;
    bool enabled;
  };
  // Only Week Number and Time of Week start enabled. StartClick later enables or disables all
  // seven together according to the reset mode.
  const Row rows[] = {
      {&X_Pos, "X_Pos", "X:", "m", "0", false},
      {&Y_Pos, "Y_Pos", "Y:", "m", "0", false},
      {&Z_Pos, "Z_Pos", "Z:", "m", "0", false},
      {&ClockDrift, "ClockDrift", "Clock:", "Hz", "0", false},
      {&WeekNumber, "WeekNumber", "Week Number:", "", "0", true},
      {&TOW, "TOW", "Time of Week:", "s", "0", true},
      {&Channels, "Channels", "Channels:", "", "12", false},
  };
  // Rows stand 27 pixels apart from y 22, with labels 3 pixels lower to line up with the edits'
  // text. The seventh row is at y 184.
  int y = 22;
  for (const Row& row : rows) {
    Caption(row.label, group, 10, y + 3);
    *row.edit = Edit(row.name, row.text, group, {96, y, 121, 21});
    (*row.edit)->setEnabled(row.enabled);
    // An empty unit gets no label.
    if (*row.unit) Caption(row.unit, group, 222, y + 3);
    y += 27;
  }
  LoadFromDeafultBtn = Button("LoadFromDeafultBtn", "Load From Default", group, {10, 215, 115, 25});
  SaveToDefaultBtn = Button("SaveToDefaultBtn", "Save To Default", group, {132, 215, 115, 25});
  LoadPosBtn = Button("LoadPosBtn", "Load...", group, {10, 246, 115, 25});
  SavePosBtn = Button("SavePosBtn", "Save...", group, {132, 246, 115, 25});

  auto* messages = new QGroupBox("Messages:", page);
  messages->setObjectName("GroupBox2");
  messages->setGeometry(272, 8, 177, 281);
  RawTrack = new TBitCheckBox(messages);
  RawTrack->setObjectName("RawTrack");
  RawTrack->setGeometry(8, 20, 163, 17);
  RawTrack->SetCaption("Enable Raw Track Data");
  RawTrack->SetChecked(true);
  DevelopData = new TBitCheckBox(messages);
  DevelopData->setObjectName("DevelopData");
  DevelopData->setGeometry(8, 44, 163, 17);
  DevelopData->SetCaption("Enable Development Data");
  DevelopData->SetChecked(true);
  // Both boxes take the one size at which both captions fit.
  FitCaptions({RawTrack, DevelopData});
  Start = RadioGroup("Start", "Reset Mode:", Items(kStartItems), messages, {8, 72, 161, 125}, startGroup_);

  SendInitDataBtn = OkButton("SendInitDataBtn", page);
  BitBtn1 = CancelButton("BitBtn1", page);
  // RunOk accepts the dialog only when the handler ran without error.
  connect(SendInitDataBtn, &QPushButton::clicked, this,
          [this] { RunOk(SendInitDataBtn, &TActionDlg::SendInitDataBtnClick); });
  // Cancel closes without a guarded handler; done still runs FormClose.
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  // These four run guarded and leave the dialog open.
  connect(LoadFromDeafultBtn, &QPushButton::clicked, this,
          [this] { CallGuarded(this, [this] { LoadFromDeafultBtnClick(LoadFromDeafultBtn); }); });
  connect(SaveToDefaultBtn, &QPushButton::clicked, this,
          [this] { CallGuarded(this, [this] { SaveToDefaultBtnClick(SaveToDefaultBtn); }); });
  connect(LoadPosBtn, &QPushButton::clicked, this,
          [this] { CallGuarded(this, [this] { LoadPosBtnClick(LoadPosBtn); }); });
  connect(SavePosBtn, &QPushButton::clicked, this,
          [this] { CallGuarded(this, [this] { SavePosBtnClick(SavePosBtn); }); });
}

void TActionDlg::CreateNMEAPage() {
  NMEAMsg = new QWidget;
  NMEAMsg->setObjectName("NMEAMsg");
  PC->addTab(NMEAMsg, "NMEA");
  PC->setTabToolTip(1, "Select NMEA Message");
  QWidget* page = NMEAMsg;

  Caption("NMEA Messages", page, 16, 8);
  Caption("Update Rate 1/n Seconds", page, 128, 8);
  Caption("Baud Rate", page, 304, 8);

  // Each message's rate box stands level with the message's row: the rows take the boxes' spacing,
  // and the list is as high as its ten rows.
  constexpr int kRowHeight = 25;
  constexpr int kRateBoxHeight = 21;
  auto* list = new TListBox(page);
  list->setObjectName("NMEAMsgList");
  // The item height equals the rate boxes' spacing, so row k and box k share a line.
  list->SetItemHeight(kRowHeight);
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  list->addItems(Items(kNMEAMsgItems));
  const int frame = list->frameWidth();
  // The height is the frame on both sides plus ten 25-pixel rows: 250 + 2 * frame.
  list->setGeometry(16, 28, 97, 2 * frame + kRowHeight * static_cast<int>(kNMEARateItems));
  NMEAMsgList = list;

  static constexpr std::array<const char*, kNMEARateItems> kEdits = {"GGA", "GLL",   "GSA",   "GSV",  "RMC",
                                                                     "VTG", "MSS",   "User8", "User9", "User10"};
  // Rate box k pairs with list item k in NMEAPage and ShowNMEAPage, so RateUpDowns must be filled
  // in this order.
  for (size_t k = 0; k < kNMEARateItems; ++k) {
    // The spin box is named like GGA_UR and its edit like GGA.
    const std::string name = std::string(kEdits[k]) + "_UR";
    const int rowTop = list->y() + frame + kRowHeight * static_cast<int>(k);
    QSpinBox* spin = UpDown(name.c_str(), kEdits[k], 0, 255, 1, kDefaultNMEARates[k], page,
                            {128, rowTop + (kRowHeight - kRateBoxHeight) / 2, 73, kRateBoxHeight});
    RateUpDowns.push_back(spin);
  }

  NMEA_BaudRate = Combo("NMEA_BaudRate", Items(kNMEABaudRates), page, {304, 28, 97, 21});
  UseCheckSums = new TBitCheckBox(page);
  UseCheckSums->setObjectName("UseCheckSums");
  UseCheckSums->setGeometry(304, 64, 120, 17);
  UseCheckSums->SetCaption("Use Checksums");
  NMEA_Default = Button("NMEA_Default", "Default", page, {304, 100, 75, 25});

  SendSwitchNMEABtn = OkButton("SendSwitchNMEABtn", page);
  BitBtn3 = CancelButton("BitBtn3", page);
  connect(SendSwitchNMEABtn, &QPushButton::clicked, this,
          [this] { RunOk(SendSwitchNMEABtn, &TActionDlg::SendSwitchNMEABtnClick); });
  connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
  connect(NMEA_Default, &QPushButton::clicked, this,
          [this] { CallGuarded(this, [this] { NMEA_DefaultClick(NMEA_Default); }); });
}

void TActionDlg::CreateMainPortPage() {
  MainPort = new QWidget;
  MainPort->setObjectName("MainPort");
  PC->addTab(MainPort, "Main Port");
  QWidget* page = MainPort;

  Caption("Baud Rate", page, 24, 28);
  Main_BaudRate = Combo("Main_BaudRate", Items(kMainBaudRates), page, {120, 24, 97, 21});
  Caption("Data Bits", page, 24, 60);
  Main_DataBit = Combo("Main_DataBit", {"7", "8"}, page, {120, 56, 97, 21});
  Caption("Stop Bit", page, 24, 92);
  Main_StopBit = Combo("Main_StopBit", {"0", "1"}, page, {120, 88, 97, 21});
  Caption("Parity", page, 24, 124);
  Main_Parity = Combo("Main_Parity", {"NONE", "ODD", "EVEN"}, page, {120, 120, 97, 21});
  // These three show what the receiver is given; only their texts are read.
  for (auto [box, text] : {std::pair{Main_DataBit, "8"}, std::pair{Main_StopBit, "1"}, std::pair{Main_Parity, "None"}}) {
    box->setEditable(true);
    box->setEditText(text);
    box->setEnabled(false);
  }
  BitBtn6 = Button("BitBtn6", "Default", page, {24, 296, 75, 25});

  SetMainPort = OkButton("SetMainPort", page);
  BitBtn5 = CancelButton("BitBtn5", page);
  connect(SetMainPort, &QPushButton::clicked, this, [this] { RunOk(SetMainPort, &TActionDlg::SetMainPortClick); });
  connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

void TActionDlg::CreatePowerManagerPage() {
  PowerManager = new QWidget;
  PowerManager->setObjectName("PowerManager");
  PC->addTab(PowerManager, "Power Manager");
  QWidget* page = PowerManager;

  PowerMode = RadioGroup("PowerMode", "PowerMode", Items(kPowerModeItems), page, {16, 12, 145, 85}, powerGroup_);
  Caption("Update Rate(sec)", page, 184, 20);
  // Update rate runs 1..10000 seconds starting at 2; on time runs 200..900 ms in steps of 100,
  // starting at 400.
  auto* updateRate = UpDown("UpdateRate", "TrickleUpdateRate", 1, 10000, 1, 2, page, {320, 16, 97, 21});
  UpdateRate = updateRate;
  // Only the edit is kept for enabling, so PowerModeClick greys the text and leaves the arrows
  // alone.
  TrickleUpdateRate = updateRate->Edit();
  Caption("On Time(msec)", page, 184, 52);
  auto* onTime = UpDown("OnTime", "TrickleOnTime", 200, 900, 100, 400, page, {320, 48, 97, 21});
  OnTime = onTime;
  TrickleOnTime = onTime->Edit();
  // Both stay greyed until PowerModeClick sees trickle power chosen.
  TrickleUpdateRate->setEnabled(false);
  TrickleOnTime->setEnabled(false);
  Caption("Max Off Time(msec)", page, 184, 84);
  MaxOffTime = Edit("MaxOffTime", "30000", page, {320, 80, 97, 21});
  Caption("Max Search Time(msec)", page, 184, 116);
  MaxSearchTime = Edit("MaxSearchTime", "120000", page, {320, 112, 97, 21});
  BitBtn13 = Button("BitBtn13", "Default", page, {24, 296, 75, 25});

  SetPowerMode = OkButton("SetPowerMode", page);
  BitBtn12 = CancelButton("BitBtn12", page);
  connect(SetPowerMode, &QPushButton::clicked, this, [this] { RunOk(SetPowerMode, &TActionDlg::SetPowerModeClick); });
  connect(BitBtn12, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- radio groups

int TActionDlg::StartIndex() const { return startGroup_->checkedId(); }
void TActionDlg::SetStartIndex(int index) {
  // An index with no button, such as -1, changes nothing. Checking the radio that is already
  // checked emits no toggle, so its handler does not run again.
  if (QAbstractButton* b = startGroup_->button(index)) b->setChecked(true);
}
int TActionDlg::PowerModeIndex() const { return powerGroup_->checkedId(); }
void TActionDlg::SetPowerModeIndex(int index) {
  if (QAbstractButton* b = powerGroup_->button(index)) b->setChecked(true);
}

// ---- page values

TInitPageValues TActionDlg::InitPage() const {
  // The texts are taken as typed; nothing is parsed here.
  TInitPageValues page;
  page.X = Text(X_Pos);
  page.Y = Text(Y_Pos);
  page.Z = Text(Z_Pos);
  page.ClockDrift = Text(ClockDrift);
  page.WeekNumber = Text(WeekNumber);
  page.TOW = Text(TOW);
  page.Channels = Text(Channels);
  page.Start = StartIndex();
  page.RawTrack = RawTrack->Checked();
  page.DevelopData = DevelopData->Checked();
  return page;
}

void TActionDlg::ShowInitPage(const TInitPageValues& page) {
  X_Pos->setText(Text(page.X));
  Y_Pos->setText(Text(page.Y));
  Z_Pos->setText(Text(page.Z));
  ClockDrift->setText(Text(page.ClockDrift));
  WeekNumber->setText(Text(page.WeekNumber));
  TOW->setText(Text(page.TOW));
  Channels->setText(Text(page.Channels));
  SetStartIndex(page.Start);
  RawTrack->SetChecked(page.RawTrack);
  DevelopData->SetChecked(page.DevelopData);
}

TNMEAPageValues TActionDlg::NMEAPage() const {
  TNMEAPageValues page;
  for (size_t k = 0; k < kNMEARateItems; ++k) {
    // Item k's selection and box k's value go to slot k.
    page.Selected[k] = NMEAMsgList->item(static_cast<int>(k))->isSelected();
    page.Rates[k] = RateUpDowns[k]->value();
  }
  page.UseCheckSums = UseCheckSums->Checked();
  page.BaudIndex = NMEA_BaudRate->currentIndex();
  return page;
}

void TActionDlg::ShowNMEAPage(const TNMEAPageValues& page) {
  // The baud index is set first, then each row's rate and selection.
  NMEA_BaudRate->setCurrentIndex(page.BaudIndex);
  for (size_t k = 0; k < kNMEARateItems; ++k) {
    RateUpDowns[k]->setValue(page.Rates[k]);
    NMEAMsgList->item(static_cast<int>(k))->setSelected(page.Selected[k]);
  }
  UseCheckSums->SetChecked(page.UseCheckSums);
}

TMainPortPageValues TActionDlg::MainPortPage() const {
  TMainPortPageValues page;
  page.BaudIndex = Main_BaudRate->currentIndex();
  // The data bits, stop bits and parity are taken as their shown texts, not as indices.
  page.DataBits = Main_DataBit->currentText().toStdString();
  page.StopBits = Main_StopBit->currentText().toStdString();
  page.Parity = Main_Parity->currentText().toStdString();
  return page;
}

TPowerPageValues TActionDlg::PowerPage() const {
  TPowerPageValues page;
  page.Mode = PowerModeIndex();
  page.UpdateRate = UpdateRate->value();
  page.OnTime = OnTime->value();
  page.MaxOffTime = Text(MaxOffTime);
  page.MaxSearchTime = Text(MaxSearchTime);
  return page;
}

// ---- handlers

void TActionDlg::FormCreate(QObject*) {
  // SR must be set. The protocol first decides whether the NMEA baud combo is usable.
  TSetRecord& SR = *context_.SR;
  ProtocolChanged(SR.Protocol());

  // Each page's values start from what the controls hold; the Restore call updates them from SR
  // before they are shown.
  TInitPageValues init = InitPage();
  RestoreInitPage(init, SR);
  ShowInitPage(init);

  TMainPortPageValues port;
  RestoreMainPortPage(port, context_.CommBaudRate);
  // Only the baud index is restored; the other three port fields keep their fixed texts.
  Main_BaudRate->setCurrentIndex(port.BaudIndex);

  TPowerPageValues power = PowerPage();
  RestorePowerPage(power, SR);
  // A changed index toggles the group and so runs PowerModeClick. Of the power values, only Mode
  // and OnTime are written back to the controls.
  SetPowerModeIndex(power.Mode);
  OnTime->setValue(power.OnTime);

  // FRateUpDowns holds the rate boxes from here until FormClose clears it.
  FRateUpDowns = RateUpDowns;
  TNMEAPageValues nmea = NMEAPage();
  RestoreNMEAPage(nmea, SR);
  ShowNMEAPage(nmea);
}

void TActionDlg::FormClose(QObject*) {
  // Setting closed_ first makes FormClose run once, whether reached from done or from the
  // destructor.
  closed_ = true;
  FRateUpDowns.clear();
}

void TActionDlg::done(int result) {
  // From done, FormClose runs guarded, so an error is shown in the dialog's box.
  if (!closed_) CallGuarded(this, [this] { FormClose(this); });
  QDialog::done(result);
}

void TActionDlg::ProtocolChanged(TGPSProtocol protocol) {
  // The baud rate after a switch to NMEA means nothing to a receiver that talks NMEA already.
  NMEA_BaudRate->setEnabled(protocol != gpNMEA);
}

void TActionDlg::StartClick(QObject*) {
  // The seven position and time edits are editable only for the warm-init reset mode.
  const bool warmInit = StartIndex() == kStartWarmInit;
  for (QLineEdit* edit : {X_Pos, Y_Pos, Z_Pos, ClockDrift, WeekNumber, TOW, Channels}) edit->setEnabled(warmInit);
}

void TActionDlg::PowerModeClick(QObject*) {
  const bool trickle = PowerModeIndex() == pmTricklePower;
  for (QLineEdit* edit : {TrickleUpdateRate, TrickleOnTime, MaxOffTime, MaxSearchTime}) edit->setEnabled(trickle);
}

TCommandTarget TActionDlg::Target() {
  // Every context pointer is dereferenced, so all must be set before an OK is pressed. A new
  // target is built on each click.
  return TCommandTarget{*context_.Comm, *context_.SiRF, *context_.NMEA, *context_.SR};
}

void TActionDlg::SendInitDataBtnClick(QObject*) {
  TCommandTarget target = Target();
  SendInitData(InitPage(), target);
}

void TActionDlg::SendSwitchNMEABtnClick(QObject*) {
  TCommandTarget target = Target();
  SendSwitchNMEA(NMEAPage(), target);
}

void TActionDlg::NMEA_DefaultClick(QObject*) {
  // The defaults: first baud rate, checksums on, and each message selected exactly when its
  // default rate is not 0.
  TNMEAPageValues page;
  page.BaudIndex = 0;
  for (size_t k = 0; k < kNMEARateItems; ++k) page.Selected[k] = kDefaultNMEARates[k] != 0;
  page.Rates = kDefaultNMEARates;
  page.UseCheckSums = true;
  ShowNMEAPage(page);
}

void TActionDlg::SetMainPortClick(QObject*) {
  TCommandTarget target = Target();
  ::SetMainPort(MainPortPage(), target);
}

void TActionDlg::SetPowerModeClick(QObject*) {
  TCommandTarget target = Target();
  ::SetPowerMode(PowerPage(), target);
}

// ---- position files

void TActionDlg::LoadPosFile(const QString& FileName) {
  // Index 0..3 from LoadPositionFile writes X, Y, Z and clock drift in turn; the bytes are read as
  // Latin-1.
  QLineEdit* const edits[] = {X_Pos, Y_Pos, Z_Pos, ClockDrift};
  LoadPositionFile(PositionFileToLoad(FileName.toStdString()), [&edits](int index, const std::string& text) {
    edits[index]->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  });
}

void TActionDlg::SavePosFile(const QString& FileName) {
  TPositionTexts texts;
  QLineEdit* const edits[] = {X_Pos, Y_Pos, Z_Pos, ClockDrift};
  // Each edit's text is saved as Latin-1 bytes, in the same X, Y, Z, clock order the load uses.
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = edits[i]->text().toLatin1().toStdString();
  SavePositionFile(FileName.toStdString(), texts);
}

// Loading reads DefaultPosRead while saving writes DefaultPosWrite, two separate names in the
// context.
void TActionDlg::LoadFromDeafultBtnClick(QObject*) { LoadPosFile(Text(context_.DefaultPosRead)); }

void TActionDlg::SaveToDefaultBtnClick(QObject*) { SavePosFile(Text(context_.DefaultPosWrite)); }

QString TActionDlg::RunPosFileDialog(bool save) {
  QFileDialog dialog(this);
  dialog.setObjectName(save ? "SaveDialog" : "OpenDialog");
  // Qt's own file dialog widget is used rather than the platform's.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(kPosFilter);
  dialog.setDefaultSuffix(kPosDefaultExt);
  if (save) {
    // Replacing a file is asked after the extension is added (SavePosBtnClick), so the question
    // names the file that would be replaced.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    // A typed name that matches no file is accepted, and the load then says so.
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  // The context's ExecModal, when set, runs the dialog in place of exec.
  const int result = context_.ExecModal ? context_.ExecModal(dialog) : dialog.exec();
  if (result != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  // A cancelled dialog or an empty selection gives an empty name, which the callers take as
  // nothing to do.
  return files.isEmpty() ? QString() : files.front();
}

void TActionDlg::LoadPosBtnClick(QObject*) {
  const QString file = RunPosFileDialog(false);
  if (!file.isEmpty()) LoadPosFile(file);
}

void TActionDlg::SavePosBtnClick(QObject*) {
  const QString typed = RunPosFileDialog(true);
  if (typed.isEmpty()) return;
  // The existence check and the save both use the name with the default extension added.
  const QString file = Text(AddDefaultExt(typed.toStdString(), kPositionFileExt));
  // QFileInfo::exists follows links and is false for a link whose target is missing, so isSymLink
  // also catches such a link.
  if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
    QMessageBox ask(QMessageBox::Question, "Save...", file + " already exists.\nDo you want to replace it?",
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setObjectName("ReplaceQuestion");
    // No is the default, so Enter does not replace the file.
    ask.setDefaultButton(QMessageBox::No);
    const int answer = context_.ExecModal ? context_.ExecModal(ask) : ask.exec();
    if (answer != QMessageBox::Yes) return;
  }
  SavePosFile(file);
}

// ---- running handlers

void TActionDlg::RunOk(QPushButton* button, void (TActionDlg::*handler)(QObject*)) {
  // A command that could not be built leaves the dialog open with the user's typing in it.
  if (CallGuarded(this, [this, button, handler] { (this->*handler)(button); })) accept();
}

void TActionDlg::ShowError(const QString& text) {
  // The context's reporter is used when it is set; otherwise a critical box titled with the
  // application's display name.
  if (context_.ShowError) {
    context_.ShowError(text);
  } else {
    QMessageBox::critical(this, QApplication::applicationDisplayName(), text);
  }
}
