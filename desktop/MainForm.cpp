#include "desktop/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QToolButton>

#include <exception>
#include <iostream>

#include "ProgramVersion.h"
#include "controls/HandlerGuard.h"
#include "controls/HHComp.h"
#include "controls/ListBox.h"
#include "controls/NoShapeBtn.h"
#include "controls/PaintPacer.h"
#include "controls/RoundNeedle.h"
#include "controls/TextFit.h"
#include "controls/UVMeter.h"
#include "desktop/Image.h"
#include "desktop/ListFeed.h"
#include "desktop/Skin.h"
#include "desktop/Timer.h"
#include "platform/Format.h"
#include "platform/qt/TColor.h"
#include "platform/qt/TerminationSignals.h"

TMainForm* MainForm = nullptr;
TSetupDataSource* SetupDataSource = nullptr;

namespace {

// The panel's texts are placed for fonts of fixed pixel sizes (PixelFont below): a sans-serif face
// for the labels and values, a serif one for the version line.
constexpr const char* kSansFont = "DejaVu Sans";
constexpr const char* kSerifFont = "DejaVu Serif";

// How often the received-data list takes in the lines that arrived since its last batch: a few
// times a second keeps what the user sees current, and a line stream of hundreds a second costs
// the list no more than that.
constexpr std::chrono::milliseconds kDataViewBatchInterval{250};

// Paint passes of the window's values: the few of a received block go at once; while blocks follow
// one another faster, the window repaints at most this often, each pass showing the newest values.
// The LEDs are not among them: each of their states is painted at once (controls/PaintAtOnce.h).
constexpr int kPaintBurst = 4;
constexpr double kPaintsPerSecond = 10.0;

QFont PixelFont(const char* family, int pixels, bool bold = false, bool italic = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

void SetTextColor(QWidget* widget, TColor color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, TColorToQColor(color));
  palette.setColor(QPalette::Text, TColorToQColor(color));
  widget->setPalette(palette);
}

// A label drawn straight onto the skin: centred, fixed size, no background of its own.
QLabel* SkinLabel(QWidget* parent, const char* name, QRect bounds, const QFont& font, TColor color,
                  const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(bounds);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setFont(font);
  label->setAutoFillBackground(false);
  label->setAttribute(Qt::WA_TransparentForMouseEvents, false);
  SetTextColor(label, color);
  return label;
}

TNoShapeBtn* SkinButton(QWidget* parent, const char* name, QRect bounds) {
  auto* button = new TNoShapeBtn(parent);
  button->setObjectName(name);
  button->setGeometry(bounds);
  return button;
}

TNoShapeBtn* SkinLed(QWidget* parent, const char* name, QRect bounds, const QString& hint = {}) {
  TNoShapeBtn* led = SkinButton(parent, name, bounds);
  led->SetIsLed(true);
  if (!hint.isEmpty()) led->setToolTip(hint);
  return led;
}

}  // namespace

TMainForm::TMainForm(TMainFormOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), options_(std::move(options)) {
  MainForm = this;
  setObjectName("MainForm");
  setWindowTitle("Trelvisor");
  setFont(PixelFont(kSansFont, 11));
  // The skin covers the whole window; nothing needs erasing under it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  new TPaintPacer(this, kPaintBurst, kPaintsPerSecond);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));  // clBtnFace
  setPalette(palette);
  resize(782, 545);
  CreateComponents();
  // Centred on the screen (the window manager may still place it elsewhere).
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(400, 300));
  }
  // Every handler of the window and of the controls on it reports its errors in the window's box.
  SetHandlerErrorReporter(this, [this](const QString& text) { ShowError(text); });
  CallGuarded(this, [this] { FormCreate(this); });
}

TMainForm::~TMainForm() {
  // A form destroyed without being closed still closes its port before the controls go, and opens
  // it no more.
  try {
    if (session_) session_->Close();
  } catch (...) {
  }
  // Should that close have failed, the port closes once more as it goes, after the session and the
  // controls: its events must then find nothing of this form to call.
  Comm.OnAfterOpen = nullptr;
  Comm.OnAfterClose = nullptr;
  Comm.OnRxChar = nullptr;
  Comm.OnTxEmpty = nullptr;
  Comm.OnBaudRateChange = nullptr;
  Comm.OnComPortChange = nullptr;
  Comm.OnDeviceLost = nullptr;
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::CreateComponents() {
  MainImg = new TImage(this);
  MainImg->setObjectName("MainImg");
  MainImg->setGeometry(0, 0, 800, 545);
  MainImg->SetAutoSize(true);
  MainImg->OnMouseDown = [this](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
    MainImgMouseDown(s, b, k, x, y);
  };
  MainImg->OnMouseMove = [this](QObject* s, Qt::KeyboardModifiers k, int x, int y) { MainImgMouseMove(s, k, x, y); };
  MainImg->OnMouseUp = [this](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
    MainImgMouseUp(s, b, k, x, y);
  };

  CloseBtn = SkinButton(this, "CloseBtn", {768, 8, 22, 24});
  CloseBtn->OnClick = [this](QObject* s) { CloseBtnClick(s); };
  MinBtn = SkinButton(this, "MinBtn", {745, 8, 22, 24});
  MinBtn->OnClick = [this](QObject* s) { MinBtnClick(s); };
  HelpBtn = SkinButton(this, "HelpBtn", {632, 8, 86, 24});
  HelpBtn->OnClick = [this](QObject* s) { HelpBtnClick(s); };
  ToolBtn = SkinButton(this, "ToolBtn", {540, 8, 86, 24});
  ToolBtn->OnClick = [this](QObject* s) { ToolBtnClick(s); };
  ExitBtn = SkinButton(this, "ExitBtn", {447, 8, 86, 24});
  ExitBtn->OnClick = [this](QObject* s) { CloseBtnClick(s); };
  ConnectBtn = SkinButton(this, "ConnectBtn", {353, 8, 86, 24});
  ConnectBtn->SetAutoUp(false);

  const QFont valueFont = PixelFont(kSansFont, 16, true);
  ComName = SkinLabel(this, "ComName", {508, 429, 36, 22}, valueFont, clBlack, "1");
  BaudRate = SkinLabel(this, "BaudRate", {508, 481, 70, 22}, valueFont, clBlack, "4800");
  const QFont smallFont = PixelFont(kSansFont, 11);
  // Empty until a receiver reports a position: a "0" would read as one.
  Longitude = SkinLabel(this, "Longitude", {635, 362, 74, 13}, smallFont, clYellow, "");
  Latitude = SkinLabel(this, "Latitude", {635, 398, 74, 13}, smallFont, clYellow, "");
  DateText = SkinLabel(this, "DateText", {638, 433, 71, 13}, smallFont, clYellow, "2001/12/21");
  TimeText = SkinLabel(this, "TimeText", {638, 467, 68, 13}, smallFont, clYellow, "00:00.00");

  ResetBtn = SkinButton(this, "ResetBtn", {637, 512, 28, 28});
  ResetBtn->OnClick = [this](QObject* s) { ResetBtnClick(s); };
  LED_Data = SkinLed(this, "LED_Data", {486, 358, 20, 20}, "Data transfer singal");
  LED_Com = SkinLed(this, "LED_Com", {486, 409, 20, 20});
  LED_BaudRate = SkinLed(this, "LED_BaudRate", {486, 459, 20, 20}, "Protocol synchronize signal");
  ValidateLED = SkinLed(this, "ValidateLED", {258, 335, 13, 26});
  SetToDefaultBtn = SkinButton(this, "SetToDefaultBtn", {31, 552, 28, 28});
  SetToDefaultBtn->OnClick = [this](QObject* s) { SetToDefaultBtnClick(s); };

  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setGeometry(409, 41, 17, 16);
  SpeedButton1->setCheckable(true);
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setIconSize(QSize(9, 10));
  connect(SpeedButton1, &QToolButton::clicked, this,
          [this] { CallGuarded(this, [this] { PauseItemClick(SpeedButton1); }); });

  Version = new QLabel("1.0.0.0", this);
  Version->setObjectName("Version");
  Version->move(268, 11);
  Version->setFont(PixelFont(kSerifFont, 19, true, true));
  SetTextColor(Version, clTeal);
  Version->adjustSize();

  CorrectTimeBtn = SkinButton(this, "CorrectTimeBtn", {749, 463, 20, 19});
  CorrectTimeBtn->setEnabled(false);
  CorrectTimeBtn->setToolTip("To correct system time");
  CorrectTimeBtn->OnClick = [this](QObject* s) { CorrectTimeBtnClick(s); };

  auto* dataView = new TListBox(this);
  dataView->setObjectName("DataView");
  dataView->SetItemHeight(12);
  dataView->SetIntegralHeight(true);
  dataView->setGeometry(404, 67, 289, 96);
  dataView->setFrameShape(QFrame::NoFrame);
  // DejaVu's 11-pixel lines are 13 pixels high; the rows are 12, so the list takes the largest type
  // whose lines fit them.
  dataView->setFont(FontForLineHeight(smallFont, dataView->ItemHeight()));
  DataView = dataView;
  {
    QPalette p = DataView->palette();
    p.setColor(QPalette::Base, TColorToQColor(clBlack));
    p.setColor(QPalette::Text, TColorToQColor(clWhite));
    DataView->setPalette(p);
  }
  DataView->setContextMenuPolicy(Qt::CustomContextMenu);

  SpeedNeedle = new TRoundNeedle(this);
  SpeedNeedle->setObjectName("SpeedNeedle");
  SpeedNeedle->setGeometry(58, 356, 164, 164);
  SpeedNeedle->SetRadius(60);
  SpeedNeedle->SetColor(clWhite);
  SpeedNeedle->SetBkColor(clBlack);
  SpeedNeedle->SetBorderColor(0x8080FF);
  SpeedNeedle->SetStartDegree(-105);
  // The dial face reads up to 210 km/h; the needle covers all of it.
  SpeedNeedle->SetEndDegree(105);
  SpeedNeedle->SetDegree(-105);
  const QFont needleFont = PixelFont(kSansFont, 15, true);
  SpeedText = SkinLabel(SpeedNeedle, "SpeedText", {58, 115, 51, 17}, needleFont, clBlack, "0");

  DirectionNeedle = new TRoundNeedle(this);
  DirectionNeedle->setObjectName("DirectionNeedle");
  DirectionNeedle->setGeometry(286, 356, 164, 165);
  DirectionNeedle->SetRadius(60);
  DirectionNeedle->SetColor(clWhite);
  DirectionNeedle->SetBkColor(clBlack);
  DirectionNeedle->SetBorderColor(0x8080FF);
  DirectionNeedle->SetEndDegree(359);
  DirectionNeedle->SetStartDegree(0);
  DirectionNeedle->SetDegree(0);
  DirectionText = SkinLabel(DirectionNeedle, "DirectionText", {58, 115, 51, 17}, needleFont, clBlack, "0");

  PMenu_Develop = new QMenu(this);
  PMenu_Develop->setObjectName("PMenu_Develop");
  ClearAllItem = PMenu_Develop->addAction("&Clear All");
  ClearAllItem->setObjectName("ClearAllItem");
  PauseItem = PMenu_Develop->addAction("&Pause");
  PauseItem->setObjectName("PauseItem");
  PauseItem->setCheckable(true);
  SavetofileItem = PMenu_Develop->addAction("Save to file ...");
  SavetofileItem->setObjectName("SavetofileItem");
  connect(ClearAllItem, &QAction::triggered, this,
          [this] { CallGuarded(this, [this] { ClearAllItemClick(ClearAllItem); }); });
  connect(PauseItem, &QAction::triggered, this, [this] { CallGuarded(this, [this] { PauseItemClick(PauseItem); }); });
  connect(SavetofileItem, &QAction::triggered, this,
          [this] { CallGuarded(this, [this] { SavetofileItemClick(SavetofileItem); }); });
  connect(DataView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PMenu_Develop->popup(DataView->viewport()->mapToGlobal(at)); });

  LED_DataTimer = new TTimer(this);
  LED_DataTimer->setObjectName("LED_DataTimer");
  ProtocolTimer = new TTimer(this);
  ProtocolTimer->setObjectName("ProtocolTimer");

  HHComp = new THHComp(this);
  HHComp->setObjectName("HHComp");
  StaleTimer = new TTimer(this);
  StaleTimer->setObjectName("StaleTimer");

  ConfigurePort();
  SR.LoadFormValues();
  ApplySkin();
  // The session sets its timers up itself (the protocol timer's period among them).
  session_ = std::make_unique<TReceiverSession>(
      TReceiverSessionParts{.Comm = Comm,
                            .SiRF = SiRF,
                            .NMEA = NMEA,
                            .SR = SR,
                            .Clock = SessionClock(),
                            .Window = sessionSide_,
                            .ProbePort = [this](const std::string& name) { return ProbePort(name); }});
  BindComponents();
}

void TMainForm::ConfigurePort() {
  Comm.SetBaudRate(38400);
  Comm.SetComName("COM1");
  TComParity parity;
  parity.SetBits(prNone);
  Comm.SetParity(parity);
  Comm.SetStopBits(sbOneStopBit);
  Comm.SetDataBits(dbEight);
  Comm.SetEvents({evRxChar, evTxEmpty});
  TComBuffer buffer;
  buffer.SetInputSize(2048);
  buffer.SetOutputSize(512);
  Comm.SetBuffer(buffer);
  // No flow control of any kind: a GPS receiver has no handshake lines to speak of.
  TComFlowControl flow;
  flow.SetOutCTSFlow(false);
  flow.SetOutDSRFlow(false);
  flow.SetControlDTR(dtrDisable);
  flow.SetControlRTS(rtsDisable);
  flow.SetXonXoffOut(false);
  flow.SetXonXoffIn(false);
  flow.SetXonChar(19);
  flow.SetXoffChar(17);
  Comm.SetFlowControl(flow);
  Comm.SetTriggersOnRxChar(true);
  Comm.SetSyncMethod(smThreadSync);
}

// Binds every component's events to the form's handlers, as the components are declared.
void TMainForm::BindComponents() {
  ConnectBtn->OnDownChange = [this](QObject* s) { ConnectBtnDownChange(s); };

  Comm.OnAfterOpen = [this](TObject* s) { CommAfterOpen(s); };
  Comm.OnAfterClose = [this](TObject* s) { CommAfterClose(s); };
  Comm.OnRxChar = [this](TObject* s, int count) { CommRxChar(s, count); };
  Comm.OnTxEmpty = [this](TObject* s) { CommTxEmpty(s); };
  Comm.OnBaudRateChange = [this](TObject* s) { CommBaudRateChange(s); };
  Comm.OnComPortChange = [this](TObject* s) { CommComPortChange(s); };
  Comm.OnDeviceLost = [this](TObject* s, const EComPort& error) { CommDeviceLost(s, error); };

  SiRF.OnProtocolFail = [this](TSiRFProtocol*) { ProtocolFail(); };
  SiRF.OnProtocolOk = [this](TSiRFProtocol*) { ProtocolOk(); };
  SiRF.OnDevelopment = [this](TSiRFProtocol*, const std::string& v) { NMEADevelopment(v); };
  SiRF.OnNavigation = [this](TSiRFProtocol*, TNavigationMsg v) { SiRFNavigation(v); };
  SiRF.OnClockStatus = [this](TSiRFProtocol*, TClockStatusMsg v) { SiRFClockStatus(v); };
  SiRF.OnTrackerData = [this](TSiRFProtocol*, TTrackerDataMsg v) { SiRFTrackerData(v); };
  SiRF.OnValidated = [this](TSiRFProtocol*) { NMEAValidated(); };
  SiRF.OnUnvalidated = [this](TSiRFProtocol*) { NMEAUnvalidated(); };

  NMEA.OnDevelopment = [this](TNMEA0183*, const std::string& v) { NMEADevelopment(v); };
  NMEA.OnProtocolFail = [this](TNMEA0183*) { ProtocolFail(); };
  NMEA.OnProtocolOk = [this](TNMEA0183*) { ProtocolOk(); };
  NMEA.OnGGA = [this](TNMEA0183*, const TGGAMsg& v) { NMEAGGA(v); };
  NMEA.OnGLL = [this](TNMEA0183*, const TGLLMsg& v) { NMEAGLL(v); };
  NMEA.OnGSA = [this](TNMEA0183*, const TGSAMsg& v) { NMEAGSA(v); };
  NMEA.OnGSV = [this](TNMEA0183*, const TGSVMsg& v) { NMEAGSV(v); };
  NMEA.OnRMC = [this](TNMEA0183*, const TRMCMsg& v) { NMEARMC(v); };
  NMEA.OnVTG = [this](TNMEA0183*, const TVTGMsg& v) { NMEAVTG(v); };
  NMEA.OnValidated = [this](TNMEA0183*) { NMEAValidated(); };
  NMEA.OnUnvalidated = [this](TNMEA0183*) { NMEAUnvalidated(); };

  SR.OnProtocolChange = [this](TSetRecord* s, TGPSProtocol v) { SRProtocolChange(s, v); };
}

// The pictures are drawn by our own skin module; assigning a button's normal picture also sizes it,
// to the size it already has.
void TMainForm::ApplySkin() {
  const TSkin& skin = Skin();
  MainImg->SetPicture(skin.Face);
  auto button = [](TNoShapeBtn* b, const TButtonPictures& p) {
    b->SetNormalBitmap(p.Normal);
    b->SetMoveBitmap(p.Hover);
    b->SetDownBitmap(p.Down);
  };
  auto led = [](TNoShapeBtn* b, const TLedPictures& p) {
    b->SetNormalBitmap(p.Out);
    b->SetDownBitmap(p.Lit);
  };
  button(CloseBtn, skin.CloseBtn);
  button(MinBtn, skin.MinBtn);
  button(HelpBtn, skin.HelpBtn);
  button(ToolBtn, skin.ToolBtn);
  button(ExitBtn, skin.ExitBtn);
  button(ConnectBtn, skin.ConnectBtn);
  button(ResetBtn, skin.ResetBtn);
  button(SetToDefaultBtn, skin.SetToDefaultBtn);
  button(CorrectTimeBtn, skin.CorrectTimeBtn);
  led(LED_Data, skin.LED_Data);
  led(LED_Com, skin.LED_Com);
  led(LED_BaudRate, skin.LED_BaudRate);
  led(ValidateLED, skin.ValidateLED);
  SpeedNeedle->SetBackground(skin.SpeedDial);
  DirectionNeedle->SetBackground(skin.CompassDial);
  SpeedButton1->setIcon(QIcon(QPixmap::fromImage(skin.PauseGlyph)));
  ImageList2 = skin.ImageList2;
  ImageList3 = skin.ImageList3;
  STImageList = skin.STImageList;
}

void TMainForm::FormCreate(QObject*) {
  FMaxLineCount = 200;
  dataFeed_ = new TListFeed(static_cast<TListBox*>(DataView), FMaxLineCount, kDataViewBatchInterval, this);

  setGeometry(x(), y(), 800, 600);
  setFixedSize(800, 600);
  MainImg->setGeometry(0, 0, 800, 600);
  DataView->setGeometry(407, 58, 377, 90);
  Longitude->setGeometry(636, 362, 71, 13);
  Latitude->setGeometry(636, 398, 71, 13);
  DateText->setGeometry(637, 433, 71, 13);

  if (!options_.HelpFile.empty()) {
    HHComp->SetHelpFile(QString::fromStdString(options_.HelpFile));
    HHComp->Loaded(this);
  }

  // DejaVu Serif runs wider than the face the title strip was drawn for: the version takes a smaller
  // type rather than run under the Connect button.
  const TFittedText version =
      FitText(Version->font(),
              QString::fromStdString(Format("v %d.%d.%d.%d", {TRELVISOR_VERSION_MAJOR, TRELVISOR_VERSION_MINOR,
                                                              TRELVISOR_VERSION_PATCH, TRELVISOR_VERSION_TWEAK})),
              ConnectBtn->x() - Version->x());
  Version->setFont(version.Font);
  Version->setText(version.Text);
  Version->adjustSize();

  const QDate today = QDate::currentDate();
  DateText->setText(QString::fromStdString(Format("%04d/%02d/%02d", {today.year(), today.month(), today.day()})));

  CommComPortChange(nullptr);
  CommBaudRateChange(nullptr);

  FSkyRadius = 155;
  FSkyCenter = QPoint(203, 135);

  CreateChannelControls();

  FSkyIcons.clear();
  FSkyLabels.clear();

  ReadSettings();
}

void TMainForm::CreateChannelControls() {
  const QFont channelFont = PixelFont(kSansFont, 11, true);
  for (int i = 1; i <= 12; ++i) {
    auto* id = new QLabel(this);
    id->setObjectName(QString("PRNLabel%1").arg(i));
    id->setGeometry(ColumnX[i], 271, 22, 11);
    id->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    id->setFont(channelFont);
    SetTextColor(id, clRed);
    // Drawn on the skin, so below every control with a window of its own.
    id->stackUnder(DataView);
    id->show();
    FPRNLabels[i] = id;
  }
  for (int i = 1; i <= 12; ++i) {
    auto* bar = new TUVMeter(this);
    bar->setObjectName(QString("SignalBar%1").arg(i));
    bar->setGeometry(ColumnX[i] - 1, 193, 24, 74);
    bar->SetMax(60);
    bar->SetPosition(0);
    bar->SetDrawType(dtCut);
    FBarStates[i] = -1;
    bar->SetOnImage(ImageList3[0]);
    bar->show();
    FSignalBars[i] = bar;
  }
  for (int i = 1; i <= 12; ++i) {
    auto* text = new QLabel(this);
    text->setObjectName(QString("CNoText%1").arg(i));
    text->setGeometry(ColumnX[i], 175, 22, 11);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setFont(channelFont);
    text->setAutoFillBackground(true);
    QPalette p = text->palette();
    p.setColor(QPalette::Window, TColorToQColor(clBlack));
    p.setColor(QPalette::WindowText, TColorToQColor(clRed));
    text->setPalette(p);
    text->show();
    FCNoTexts[i] = text;
  }
}

void TMainForm::DestroyChannelControls() {
  for (auto* p : {&FPRNLabels}) {
    for (auto*& label : *p) {
      delete label;
      label = nullptr;
    }
  }
  for (auto*& bar : FSignalBars) {
    delete bar;
    bar = nullptr;
  }
  for (auto*& text : FCNoTexts) {
    delete text;
    text = nullptr;
  }
}

void TMainForm::FormClose(QObject*) {
  // Each step runs even when one before it failed: the settings are written whatever the port did.
  CallGuarded(this, [this] { Session().Close(); });
  DestroyChannelControls();
  ClearSkyIcons();
  CallGuarded(this, [this] { WriteSettings(); });
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    CallGuarded(this, [this] { FormClose(this); });
  }
  event->accept();
}

void TMainForm::Terminate() {
  terminating_ = true;
  // Closing has begun: whatever a dismissed box or dialog returns to, no port opens now.
  session_->BeginClosing();
  DismissModalWidgets();
  // Closed from the event loop, after any dismissed dialog has returned to its caller.
  QTimer::singleShot(0, this, [this] { close(); });
}

void TMainForm::ShowError(const QString& text) {
  if (terminating_) {
    std::cerr << text.toStdString() << "\n";
    return;
  }
  if (options_.ShowError) {
    options_.ShowError(text);
    return;
  }
  QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
}
