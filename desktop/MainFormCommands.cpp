// The main window's tool button: the receiver command dialog.
//
// The dialog is created on demand, shown modally and destroyed when its modal loop ends. While it is
// open it is held in ActionDlg, so that a protocol change arriving from the port meanwhile (the
// search, or a switch that a command caused) keeps its NMEA baud box in step.
#include "desktop/MainForm.h"

#include "desktop/ActionDialog.h"
#include "desktop/FileNameHelpers.h"

namespace {

// The default position file lies beside the settings file, named like it: "<program>.pos".
std::string PositionFileBeside(const std::string& settingsFile) {
  return settingsFile.empty() ? std::string() : StripFileExt(settingsFile) + ".pos";
}

}  // namespace

void TMainForm::ToolBtnClick(QObject*) {
  TActionDlgContext context;
  context.Comm = &Comm;
  context.CommBaudRate = Comm.BaudRate();
  context.SiRF = &SiRF;
  context.NMEA = &NMEA;
  context.SR = &SR;
  context.DefaultPosRead = PositionFileBeside(options_.SettingsReadPath);
  context.DefaultPosWrite = PositionFileBeside(options_.SettingsWritePath);
  context.ExecModal = options_.ExecModal;
  context.ShowError = [this](const QString& text) { ShowError(text); };

  TActionDlg dialog(this, std::move(context));
  ActionDlg = &dialog;
  struct Forget {
    TMainForm* form;
    ~Forget() { form->ActionDlg = nullptr; }
  } forget{this};
  if (options_.ExecModal) {
    options_.ExecModal(dialog);
  } else {
    dialog.exec();
  }
}
