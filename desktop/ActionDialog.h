#pragma once
// TActionDlg: the "Action" dialog, in which the user sends the receiver its configuration commands
// on four pages: Initialize (reset, with a start position that position files can keep), NMEA
// (message rates, and from SiRF binary the switch to NMEA), Main Port (the receiver's baud rate) and
// Power Manager (continuous, trickle power or push-to-fix).
//
// Each page's OK sends its command in the protocol that the settings record names at the moment of
// the click (SiRF binary or NMEA; under any other protocol nothing) and closes the dialog; a text
// that the command cannot use is reported, nothing is sent, and the dialog stays open for the user to
// correct it. What the dialog must remember between openings lives in the settings record: each
// opening starts from the form's defaults and then restores from it (FormCreate).
//
// The page logic is in ActionDialogPages.h; this class only holds the controls, moves values between
// them and that logic, and keeps the controls' enabled states. The caller creates the dialog, runs it
// modally and destroys it when the modal loop has ended. GUI thread only.
#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "desktop/ActionDialogPages.h"

class QButtonGroup;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TBitCheckBox;

// What the dialog reaches of the main window, and how it shows its own dialogs and errors.
struct TActionDlgContext {
  TComLink* Comm = nullptr;  // Connected
  uint32_t CommBaudRate = 0;  // the port's rate when the dialog opens
  TSiRFProtocol* SiRF = nullptr;
  TNMEA0183* NMEA = nullptr;
  TSetRecord* SR = nullptr;
  // The default position file: read from DefaultPosRead, written to DefaultPosWrite.
  std::string DefaultPosRead;
  std::string DefaultPosWrite;
  // Runs a file dialog modally and returns its result. Default: exec().
  std::function<int(QDialog& dialog)> ExecModal;
  // Shows an error text in a box with one OK button. Default: a message box.
  std::function<void(const QString& text)> ShowError;
};

class TActionDlg : public QDialog {
  Q_OBJECT

 public:
  TActionDlg(QWidget* owner, TActionDlgContext context);
  ~TActionDlg() override;

  // ---- components
  QTabWidget* PC = nullptr;
  QWidget* InitialDataSource = nullptr;
  QWidget* NMEAMsg = nullptr;
  QWidget* MainPort = nullptr;
  QWidget* PowerManager = nullptr;

  // Initialize page
  QLineEdit* X_Pos = nullptr;
  QLineEdit* Y_Pos = nullptr;
  QLineEdit* Z_Pos = nullptr;
  QLineEdit* ClockDrift = nullptr;
  QLineEdit* WeekNumber = nullptr;
  QLineEdit* TOW = nullptr;
  QLineEdit* Channels = nullptr;
  QPushButton* LoadFromDeafultBtn = nullptr;
  QPushButton* SaveToDefaultBtn = nullptr;
  QPushButton* LoadPosBtn = nullptr;
  QPushButton* SavePosBtn = nullptr;
  TBitCheckBox* RawTrack = nullptr;
  TBitCheckBox* DevelopData = nullptr;
  QGroupBox* Start = nullptr;
  QPushButton* SendInitDataBtn = nullptr;
  QPushButton* BitBtn1 = nullptr;

  // NMEA page
  QListWidget* NMEAMsgList = nullptr;
  std::vector<QSpinBox*> RateUpDowns;  // GGA_UR ... User10_UR, each bound to its edit (GGA ... User10)
  TBitCheckBox* UseCheckSums = nullptr;
  QComboBox* NMEA_BaudRate = nullptr;
  QPushButton* NMEA_Default = nullptr;
  QPushButton* SendSwitchNMEABtn = nullptr;
  QPushButton* BitBtn3 = nullptr;

  // Main Port page
  QComboBox* Main_BaudRate = nullptr;
  QComboBox* Main_DataBit = nullptr;
  QComboBox* Main_StopBit = nullptr;
  QComboBox* Main_Parity = nullptr;
  QPushButton* BitBtn6 = nullptr;
  QPushButton* SetMainPort = nullptr;
  QPushButton* BitBtn5 = nullptr;

  // Power Manager page
  QGroupBox* PowerMode = nullptr;
  QSpinBox* UpdateRate = nullptr;  // its edit is TrickleUpdateRate
  QSpinBox* OnTime = nullptr;      // its edit is TrickleOnTime
  QLineEdit* TrickleUpdateRate = nullptr;
  QLineEdit* TrickleOnTime = nullptr;
  QLineEdit* MaxOffTime = nullptr;
  QLineEdit* MaxSearchTime = nullptr;
  QPushButton* BitBtn13 = nullptr;
  QPushButton* SetPowerMode = nullptr;
  QPushButton* BitBtn12 = nullptr;

  // The ten rate up-downs in message order while the dialog is open; emptied when it closes.
  std::vector<QSpinBox*> FRateUpDowns;

  // The chosen item of a radio group, -1 for none; choosing runs the group's OnClick handler.
  int StartIndex() const;
  void SetStartIndex(int index);
  int PowerModeIndex() const;
  void SetPowerModeIndex(int index);

  // What the pages' controls hold, and putting values into them.
  TInitPageValues InitPage() const;
  void ShowInitPage(const TInitPageValues& page);
  TNMEAPageValues NMEAPage() const;
  void ShowNMEAPage(const TNMEAPageValues& page);
  TMainPortPageValues MainPortPage() const;
  TPowerPageValues PowerPage() const;

  // The settings record's protocol was assigned (the main window passes it on while the dialog is
  // open): NMEA_BaudRate is enabled exactly while the protocol is not NMEA.
  void ProtocolChanged(TGPSProtocol protocol);

  // ---- handlers
  void FormCreate(QObject* Sender);
  void FormClose(QObject* Sender);
  void StartClick(QObject* Sender);
  void PowerModeClick(QObject* Sender);
  void SendInitDataBtnClick(QObject* Sender);
  void SendSwitchNMEABtnClick(QObject* Sender);
  void NMEA_DefaultClick(QObject* Sender);
  void SetMainPortClick(QObject* Sender);
  void SetPowerModeClick(QObject* Sender);
  void LoadFromDeafultBtnClick(QObject* Sender);
  void SaveToDefaultBtnClick(QObject* Sender);
  void LoadPosBtnClick(QObject* Sender);
  void SavePosBtnClick(QObject* Sender);

  // Position files: fill X_Pos, Y_Pos, Z_Pos and ClockDrift from one, or write one from them.
  void LoadPosFile(const QString& FileName);
  void SavePosFile(const QString& FileName);

  // The two file dialogs' settings.
  static constexpr const char* kPosFilter = "Position Files(*.pos)";
  static constexpr const char* kPosDefaultExt = "pos";

  void done(int result) override;

 private:
  void CreateInitializePage();
  void CreateNMEAPage();
  void CreateMainPortPage();
  void CreatePowerManagerPage();
  // OK of a page: runs the handler; closes with OK only when it went through.
  void RunOk(QPushButton* button, void (TActionDlg::*handler)(QObject*));
  void ShowError(const QString& text);
  TCommandTarget Target();
  // Runs a file dialog for a position file; empty when the user cancelled.
  QString RunPosFileDialog(bool save);

  TActionDlgContext context_;
  QButtonGroup* startGroup_ = nullptr;
  QButtonGroup* powerGroup_ = nullptr;
  bool closed_ = false;
};
