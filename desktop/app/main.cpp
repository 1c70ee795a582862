// Trelvisor: the desktop monitor for SiRF GPS receivers.
//
//   Trelvisor [--connect]
//
// The port, baud rate and protocol come from the settings file "Trelvisor.INI" beside the program (or
// in ~/.config/trelvisor/ when the program's folder is not writable). --connect presses the Connect
// button once the window is up, so that a prepared settings file starts a session at once (the
// demonstration with the simulated receiver uses it).
//
// SIGTERM and SIGINT close the window as the close box does, so the settings are written; until
// Qt has its display they end the program at once. Without a display it can open, or on a platform
// Qt does not have, it says so in one line and ends with exit code 1; a display that does not answer
// is waited for, and said to be.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <iostream>
#include <string>


#include "controls/NoShapeBtn.h"
#include "desktop/FileNameHelpers.h"
#include "desktop/MainForm.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/ProgramPaths.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/TerminationSignals.h"

int main(int argc, char** argv) {
  // While it waits for the display, a termination signal ends it at once. A closed standard error
  // ends nothing.
  EndAtOnceOnTerminationSignals();
  bool connect = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--connect") {
      connect = true;
    } else {
      std::cerr << "usage: Trelvisor [--connect]\n";
      return 2;
    }
  }
  // Without a display it can open, Qt would abort with advice that does not apply.
  if (const std::string noDisplay = NoDisplayMessage("Trelvisor", argv[0]); !noDisplay.empty()) {
    std::cerr << noDisplay << "\n";
    return 1;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("Trelvisor");
  QApplication::setApplicationDisplayName("Trelvisor");
  // Caught from here on, before the settings are read: one that arrives during the rest of the
  // start-up (an error box of the settings file, say) ends the program in order as soon as an event
  // loop runs.
  const bool watchSignals = CatchTerminationSignals("Trelvisor");

  // Port events reach the GUI thread through the dispatcher, also while a dialog is open.
  ConnectDispatcherToQt(MainThreadDispatcher::Default(), &app);

  if (watchSignals) {
    OnTerminationSignal(&app, [] {
      if (MainForm) {
        MainForm->Terminate();
      } else {
        QApplication::quit();
      }
    });
  }

  const std::string program = ProgramFilePath().empty() ? std::string(argv[0]) : ProgramFilePath();
  const SettingsLocation location = SettingsLocation::ForThisProgram();
  const std::string settingsName = ExtractFileBaseName(program) + ".INI";

  TMainFormOptions options;
  options.SettingsReadPath = location.ReadPath(settingsName);
  options.SettingsWritePath = location.WritePath(settingsName);
  options.HelpFile = StripFileExt(program) + ".html";

  TMainForm form(std::move(options));
  MainThreadDispatcher::Default().SetErrorReporter(
      [&form](const std::string& text) { form.ShowError(QString::fromStdString(text)); });
  form.show();
  if (connect) {
    QTimer::singleShot(0, &form, [&form] { form.ConnectBtn->SetDown(true); });
  }
  const int result = app.exec();
  MainThreadDispatcher::Default().SetErrorReporter(nullptr);
  return result;
}
