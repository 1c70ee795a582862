// Pelmarine: the handheld-style monitor for SiRF GPS receivers.
//
// One instance per user: a second start hands the first one a request to come forward, says so on
// standard output, and ends (the meeting point is private to the user: see SingleInstance.h).
// Without a display it can open, or on a platform Qt does not have, it says so in one line and ends
// with exit code 1; a display that does not answer is waited for, and said to be.
// The settings live in "Trelvisor.dat" beside the program (or in ~/.config/trelvisor/ when the
// program's folder is not writable). SIGTERM and SIGINT close the window as Exit does, so the
// settings are written then too; until Qt has its display they end the program at once.
//
//   Pelmarine [--connect]
//
// --connect presses the connect button once the window is up, so that a prepared data file starts a
// session at once (the load measurement with the simulated receiver uses it).
#include <QApplication>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include <unistd.h>

#include "handheld/core/DataFile.h"
#include "handheld/ui/HandheldWindow.h"
#include "handheld/ui/SingleInstance.h"
#include "platform/ProgramPaths.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/TerminationSignals.h"

int main(int argc, char** argv) {
  // While it waits for the display, a termination signal ends it at once. A closed standard error
  // ends nothing.
  EndAtOnceOnTerminationSignals();
  bool connect = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--connect") == 0) {
      connect = true;
    } else {
      std::cerr << "usage: Pelmarine [--connect]\n";
      return 2;
    }
  }
  // Without a display it can open, Qt would abort with advice that does not apply.
  if (const std::string noDisplay = NoDisplayMessage("Pelmarine", argv[0]); !noDisplay.empty()) {
    std::cerr << noDisplay << "\n";
    return 1;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("Pelmarine");
  QApplication::setApplicationDisplayName("Pelmarine");
  // Caught from here on, before the data file is read or another Pelmarine is asked: one that
  // arrives during the rest of the start-up (an error box of the data file, say) ends the program in
  // order as soon as an event loop runs.
  const bool watchSignals = CatchTerminationSignals("Pelmarine");

  // The window once it exists; a signal that comes while it is being made (its data file's error
  // box is open) dismisses the box, and the window is ended as soon as it stands.
  HandheldWindow* mainWindow = nullptr;
  bool terminated = false;
  if (watchSignals) {
    OnTerminationSignal(&app, [&mainWindow, &terminated] {
      terminated = true;
      if (mainWindow) {
        mainWindow->Terminate();
      } else {
        DismissModalWidgets();
      }
    });
  }
  SingleInstance instance;
  if (instance.AskRunningToComeForward()) {
    std::cout << kBroughtForwardText << "\n";
    return 0;
  }
  if (QString reason; !instance.Listen(reason)) std::cerr << "Pelmarine: " << reason.toStdString() << "\n";

  const SettingsLocation location = SettingsLocation::ForThisProgram();
  HandheldWindowOptions options;
  options.dataReadPath = location.ReadPath(handheld::kDataFileName);
  options.dataWritePath = location.WritePath(handheld::kDataFileName);
  options.helpFile = location.ProgramDir() + "/Trelvisor.htm";
  HandheldWindow window(std::move(options));

  QObject::connect(&instance, &SingleInstance::RaiseRequested, &window, [&window] {
    window.showNormal();
    window.raise();
    window.activateWindow();
  });
  mainWindow = &window;
  window.show();
  if (terminated) {
    window.Terminate();
  } else if (connect) {
    QTimer::singleShot(0, &window, [&window] { window.ConnectButton()->click(); });
  }
  const int result = app.exec();
  mainWindow = nullptr;
  return result;
}
