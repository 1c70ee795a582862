#pragma once
// TMainForm: Trelvisor's one main window, a borderless 800 x 600 instrument panel painted from the
// skin, and the owner of every component on it.
//
// How the form is organised
// -------------------------
// The window is a container: its constructor creates the components in their creation order (later
// ones are stacked above earlier ones) at their stored bounds and binds their events to the
// handlers below, then runs FormCreate. Closing the window by any means runs FormClose once.
// The logic lives in the handlers, which are plain member functions; the widgets only paint and
// forward input. So tests drive the handlers, or click the controls, on the offscreen platform and
// read the state back through the components and the accessors (every control also carries its name
// as objectName).
//
// The serial link's state and rules are not the window's: they live in the receive session
// (Session(), desktop/session/ReceiverSession.h), which is plain C++. The window's connection
// handlers only forward to it, and the window draws what the session tells it (LEDs, the port and
// baud labels) and asks the user what the session needs (the data-source dialog, error boxes).
//
// The handlers are spread over several files, by subject:
//   MainForm.cpp            creation (the component table), FormCreate, FormClose, shared helpers
//   MainFormSettings.cpp    the settings file: reading at start, writing at close
//   MainFormConnection.cpp  the connection handlers, forwarded to the session; what the session
//                           shows and asks of the window
//   MainFormNavigation.cpp  position, date and time labels, speed and course dials, fix LED, and
//                           setting the system clock (rules in GPSTime.h and NavigationText.h)
//   MainFormSignals.cpp     signal bars and sky plot (rules in SatelliteDisplay.h, SkyProjection.h)
//   MainFormDataList.cpp    the received-data list: pause, clear, save
//   MainFormWindow.cpp      window drag, close, minimise, help and the two reset buttons
//   MainFormCommands.cpp    the tool button's receiver command dialog (TActionDlg, ActionDialog.h)
// The data-source dialog is TSetupDataSource (SetupDataSource.h). The command dialog, when it exists,
// is held in ActionDlg; a protocol change that the session reports keeps its baud box in step.
//
// Everything runs on the GUI thread. The serial port's event thread hands each port event over through
// the main-thread dispatcher and waits for the handler, so no handler overlaps another and nothing is
// locked. Every entry point (controls, timers, port events) is guarded: an exception becomes a message
// in the window's error box (its handler error reporter, controls/HandlerGuard.h) and never crosses
// the event loop.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/GPSTime.h"
#include "desktop/NavigationState.h"
#include "desktop/session/ReceiverSession.h"
#include "platform/PortNames.h"
#include "platform/SystemClock.h"
#include "protocols/NMEA0183.h"
#include "protocols/SetRecord.h"
#include "protocols/SiRFProtocol.h"
#include "serial/ComPort.h"

class QDialog;
class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QToolButton;
class TActionDlg;
class TImage;
class TListFeed;
class TNoShapeBtn;
class TRoundNeedle;
class TUVMeter;
class THHComp;
class TTimer;

// What the program passes in, so that tests can run the window in a folder of their own and answer
// its dialogs. The defaults are what the running program uses.
struct TMainFormOptions {
  // The settings file is read from SettingsReadPath and written to SettingsWritePath at close.
  std::string SettingsReadPath;
  std::string SettingsWritePath;
  // The help file; empty: no help.
  std::string HelpFile;
  // Where the data-source dialog looks for serial ports.
  std::string SysRoot = "/sys";
  std::string DevRoot = "/dev";
  // Shows a modal dialog and returns its result (QDialog::Accepted or Rejected). Default: exec().
  std::function<int(QDialog& dialog)> ExecModal;
  // Shows an error text in a box with one OK button and returns when the user has closed it.
  std::function<void(const QString& text)> ShowError;
  // Whether a port can be opened now, and why not. Default: CheckPortAvailable under DevRoot.
  std::function<PortAvailability(const std::string& name)> ProbePort;
  // The receive session's timers, its pause after a write and its present moment; not owned, and
  // it must outlive the window. Default: the window's own timers, a sleep on the GUI thread and the
  // monotonic clock.
  TSessionClock* SessionClock = nullptr;
  // Sets the system clock for the correct-time button; not owned. Default: the real clock.
  ClockSetter* Clock = nullptr;
  // The receiver's 10-bit GPS week is read as the first such week on or after this day, and the
  // clock is never set to a time before it.
  std::chrono::sys_days GPSWeekPivot = BuildDate();
};

// The form's non-visual save dialog settings (received-data list).
struct TSaveDialogSettings {
  QString DefaultExt = ".txt";
  QString Filter = "Text files(*.txt)|*.txt|All Files(*.*)|*.*";
};

class TMainForm : public QWidget {
  Q_OBJECT

  // What the receive session talks to: the window's LEDs, labels, dialogs and error box, its two
  // timers and the pause on the GUI thread (MainFormConnection.cpp).
  class TSessionSide final : public TSessionWindow, public TSessionClock {
   public:
    explicit TSessionSide(TMainForm& form) : form_(form) {}
    void LedsChanged(const TSessionLeds& leds) override;
    void PortLabelChanged(const std::string& text) override;
    void BaudRateLabelChanged(const std::string& text) override;
    void ProtocolChanged(TGPSProtocol protocol) override;
    std::optional<TPortChoice> ChoosePort() override;
    void ReleaseConnectBtn() override;
    void ShowErrorBox(const std::string& text) override;
    TSessionTimer& ProtocolTimer() override;
    TSessionTimer& DataLedTimer() override;
    TSessionTimer& StaleTimer() override;
    void Pause(int64_t ms) override;
    std::chrono::steady_clock::time_point Now() const override;

   private:
    TMainForm& form_;
    TSessionLeds shown_;  // what the LEDs show
  };

 public:
  explicit TMainForm(TMainFormOptions options = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  const TMainFormOptions& Options() const { return options_; }

  // ---- components, in creation order
  TImage* MainImg = nullptr;
  TNoShapeBtn* CloseBtn = nullptr;
  TNoShapeBtn* MinBtn = nullptr;
  TNoShapeBtn* HelpBtn = nullptr;
  TNoShapeBtn* ToolBtn = nullptr;
  TNoShapeBtn* ExitBtn = nullptr;
  TNoShapeBtn* ConnectBtn = nullptr;
  QLabel* ComName = nullptr;   // the port label (Comm.ComName is the port's own name)
  QLabel* BaudRate = nullptr;  // the baud rate label
  QLabel* Longitude = nullptr;
  QLabel* Latitude = nullptr;
  QLabel* DateText = nullptr;
  QLabel* TimeText = nullptr;
  TNoShapeBtn* ResetBtn = nullptr;
  TNoShapeBtn* LED_Data = nullptr;
  TNoShapeBtn* LED_Com = nullptr;
  TNoShapeBtn* LED_BaudRate = nullptr;
  TNoShapeBtn* ValidateLED = nullptr;
  TNoShapeBtn* SetToDefaultBtn = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QLabel* Version = nullptr;
  TNoShapeBtn* CorrectTimeBtn = nullptr;
  QListWidget* DataView = nullptr;
  TRoundNeedle* SpeedNeedle = nullptr;
  QLabel* SpeedText = nullptr;
  TRoundNeedle* DirectionNeedle = nullptr;
  QLabel* DirectionText = nullptr;
  QMenu* PMenu_Develop = nullptr;
  QAction* ClearAllItem = nullptr;
  QAction* PauseItem = nullptr;
  QAction* SavetofileItem = nullptr;
  std::array<QImage, 4> ImageList2;
  TTimer* LED_DataTimer = nullptr;
  std::array<QImage, 3> ImageList3;
  std::array<QImage, 3> STImageList;
  TSaveDialogSettings SaveDialog;
  TTimer* ProtocolTimer = nullptr;
  THHComp* HHComp = nullptr;
  // Not one of the skin's components: puts out the synchronisation and fix LEDs once no message
  // has confirmed what they claim for a few seconds (the session drives it).
  TTimer* StaleTimer = nullptr;
  // The non-visual components. Comm is declared first so that it is destroyed last; the destructor
  // closes it before anything its handlers touch goes away.
  TComPort Comm;
  TSiRFProtocol SiRF;
  TNMEA0183 NMEA;
  TSetRecord SR;

  // The command dialog while it is open (its creator sets and clears it): it follows the protocol
  // changes that the session reports, its NMEA_BaudRate box enabled exactly while it is not NMEA.
  QPointer<TActionDlg> ActionDlg;

  // The receive session: the connection, the receive path, the baud and protocol search, the
  // switch after a receiver command and the LEDs.
  TReceiverSession& Session() { return *session_; }
  const TReceiverSession& Session() const { return *session_; }

  // ---- what the window shows and keeps, for reading (channels 1 to 12, sky entries 0 to 11)
  int MaxLineCount() const { return FMaxLineCount; }
  QLabel* PRNLabel(int channel) const { return FPRNLabels.at(static_cast<size_t>(channel)); }
  QLabel* CNoText(int channel) const { return FCNoTexts.at(static_cast<size_t>(channel)); }
  TUVMeter* SignalBar(int channel) const { return FSignalBars.at(static_cast<size_t>(channel)); }
  // The satellite state a channel shows; -1 before its first.
  int BarState(int channel) const { return FBarStates.at(static_cast<size_t>(channel)); }
  const std::vector<TImage*>& SkyIcons() const { return FSkyIcons; }
  const std::vector<QLabel*>& SkyLabels() const { return FSkyLabels; }
  int SkyRadius() const { return FSkyRadius; }
  QPoint SkyCenter() const { return FSkyCenter; }
  bool Paused() const { return FPaused; }
  // Received lines not yet in the list: they are shown in batches, a fraction of a second apart.
  int DataLinesWaiting() const;
  // The time of the last SiRF navigation message in UTC, and the zone offset it was shown with.
  UtcMilliseconds GPSTimeUTC() const { return navigation_.GPSTimeUTC(); }
  std::chrono::seconds ZoneOffset() const { return navigation_.ZoneOffset(); }
  bool Dragging() const { return FDragging; }

  // Left edges of the channel columns, channel 1 to 12 (index 0 unused); bars sit one pixel left.
  static constexpr std::array<int, 13> ColumnX = {0, 422, 452, 481, 511, 541, 571, 600, 630, 660, 690, 719, 749};

  // ---- handlers of the form
  void FormCreate(QObject* Sender);
  void FormClose(QObject* Sender);

  // ---- handlers of the received-data list and the window controls
  void MainImgMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void MainImgMouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
  void MainImgMouseUp(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
  void CloseBtnClick(QObject* Sender);
  void MinBtnClick(QObject* Sender);
  void HelpBtnClick(QObject* Sender);
  void ToolBtnClick(QObject* Sender);
  void ResetBtnClick(QObject* Sender);
  void SetToDefaultBtnClick(QObject* Sender);
  void PauseItemClick(QObject* Sender);
  void ClearAllItemClick(QObject* Sender);
  void SavetofileItemClick(QObject* Sender);
  void ClearSkyIcons();
  // Writes the list's lines, each ended by CR LF, to the file (replaced only when all is written).
  void SaveDataView(const QString& fileName);

  // ---- connection, receive path and the baud and protocol search: forwarded to the session
  void ConnectBtnDownChange(QObject* Sender);
  bool PortAvailable();
  void CommAfterOpen(TObject* Sender);
  void CommAfterClose(TObject* Sender);
  void CommRxChar(TObject* Sender, int Count);
  void CommTxEmpty(TObject* Sender);
  void CommComPortChange(TObject* Sender);
  void CommBaudRateChange(TObject* Sender);
  void CommDeviceLost(TObject* Sender, const EComPort& Error);
  void ProtocolOk();
  void ProtocolFail();
  void SRProtocolChange(TSetRecord* Sender, TGPSProtocol Value);
  // Shows the data-source dialog modally; the user's choice when it was OK.
  std::optional<TPortChoice> RunDataSourceDialog();

  // ---- settings file
  void ReadSettings();
  void WriteSettings();

  // ---- navigation displays
  void CorrectTimeBtnClick(QObject* Sender);
  void NMEADevelopment(const std::string& Value);
  void NMEAGGA(const TGGAMsg& Value);
  void NMEAGLL(const TGLLMsg& Value);
  void NMEAGSA(const TGSAMsg& Value);
  void NMEAGSV(const TGSVMsg& Value);
  void NMEARMC(const TRMCMsg& Value);
  void NMEAVTG(const TVTGMsg& Value);
  void NMEAValidated();
  void NMEAUnvalidated();
  void SiRFNavigation(const TNavigationMsg& Value);
  void SiRFClockStatus(const TClockStatusMsg& Value);
  void SiRFTrackerData(const TTrackerDataMsg& Value);

  // Shows a text in the error box (Options().ShowError, else a message box). Errors of the window's
  // handlers come here too.
  void ShowError(const QString& text);
  // Ends the program as if the user had closed the window (SIGTERM, SIGINT): open dialogs and boxes
  // are dismissed, later errors go to standard error, and the window closes once the event loop
  // runs, which writes the settings.
  void Terminate();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateComponents();
  void ConfigurePort();
  void BindComponents();
  PortAvailability ProbePort(const std::string& name) const;
  void ApplySkin();
  void CreateChannelControls();
  void CreateSkyIcons();
  // The position of a sentence that reports a fix (`fix`); any other leaves the labels as they are.
  void ShowNMEAPosition(bool fix, const std::string& latitudeText, double latitude, char ns,
                        const std::string& longitudeText, double longitude, char ew);
  void ShowNMEATime(const std::string& timeText, const TNMEATime& utc);
  void ShowSpeed(double kmh);
  void ShowCourse(double course);
  // Sends the initialise command with this ResetConfig in the current protocol.
  void SendReset(uint8_t resetConfig);
  void DestroyChannelControls();
  // Shows every received line that waits for the next batch.
  void FlushDataView();

  // ---- fields
  int FMaxLineCount = 0;
  std::array<QLabel*, 13> FPRNLabels{};      // 1..12: satellite ID of each channel
  std::array<QLabel*, 13> FCNoTexts{};       // 1..12: average carrier-to-noise value
  std::array<TUVMeter*, 13> FSignalBars{};   // 1..12: signal bar
  std::array<int, 13> FBarStates{};          // 1..12: satellite state shown; -1 none yet
  bool FPaused = false;
  std::vector<TImage*> FSkyIcons;
  std::vector<QLabel*> FSkyLabels;
  int FSkyRadius = 0;
  QPoint FSkyCenter;
  bool FDragging = false;
  QPoint FDragStart;
  // Feeds DataView in batches (created with FMaxLineCount in FormCreate).
  TListFeed* dataFeed_ = nullptr;

  TMainFormOptions options_;
  TSessionSide sessionSide_{*this};
  // The session's clock: the test's, or the window's own.
  TSessionClock& SessionClock() { return options_.SessionClock ? *options_.SessionClock : sessionSide_; }
  // Made once the window's timers exist (CreateComponents), before any event is bound.
  std::unique_ptr<TReceiverSession> session_;
  // The navigation solution, signal averages and GPS times the window shows.
  TNavigationState navigation_{SR, SessionClock(), options_.GPSWeekPivot};
  bool closed_ = false;       // FormClose has run
  bool terminating_ = false;  // Terminate was called: no one is left to answer a box
  bool keepSettingsFile_ = false;  // the settings file was not read whole at start: never written
};

// The program's main window, as the dialogs reach it.
extern TMainForm* MainForm;

class TSetupDataSource;
// The data-source dialog while it is open.
extern TSetupDataSource* SetupDataSource;
