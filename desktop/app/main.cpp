// Trelvisor: the desktop monitor for SiRF GPS receivers.
//
//   Trelvisor [--connect]
//
// The port, baud rate and protocol come from the settings file "Trelvisor.INI" beside the program (or
// in ~/.config/trelvisor/ when the program's folder is not writable). --connect presses the Connect
// button once the window is up, so that a prepared settings file starts a session at once (the
// demonstration with the simulated receiver uses it).
//
// SIGTERM and SIGINT close the window as the close box does, so the settings are written.
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "controls/HandlerGuard.h"
#include "controls/NoShapeBtn.h"
#include "desktop/FileNameHelpers.h"
#include "desktop/MainForm.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/ProgramPaths.h"
#include "platform/qt/QtDispatcher.h"

namespace {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the GUI thread reads the byte and closes the window.
void OnTerminate(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

// Catches the signals from the very start: one that arrives before the window exists waits in the
// socket and closes the window as soon as the event loop runs.
bool InstallTerminationHandlers() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
    std::cerr << "Trelvisor: cannot watch for termination signals: " << std::strerror(errno) << "\n";
    return false;
  }
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  return true;
}

// Watched from before the window is made, so that a signal during start-up (an error box of the
// settings file, say) also ends the program in order.
void CloseOnTermination(QApplication& app) {
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    char byte = 0;
    [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
    if (MainForm) {
      MainForm->Terminate();
    } else {
      QApplication::quit();
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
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

  const bool watchSignals = InstallTerminationHandlers();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Trelvisor");
  QApplication::setApplicationDisplayName("Trelvisor");

  // Port events reach the GUI thread through the dispatcher, also while a dialog is open.
  ConnectDispatcherToQt(MainThreadDispatcher::Default(), &app);

  if (watchSignals) CloseOnTermination(app);

  const std::string program = ProgramFilePath().empty() ? std::string(argv[0]) : ProgramFilePath();
  const SettingsLocation location = SettingsLocation::ForThisProgram();
  const std::string settingsName = ExtractFileBaseName(program) + ".INI";

  TMainFormOptions options;
  options.SettingsReadPath = location.ReadPath(settingsName);
  options.SettingsWritePath = location.WritePath(settingsName);
  options.HelpFile = StripFileExt(program) + ".html";

  TMainForm form(std::move(options));
  SetHandlerErrorReporter([&form](const QString& text) { form.ShowError(text); });
  MainThreadDispatcher::Default().SetErrorReporter(
      [&form](const std::string& text) { form.ShowError(QString::fromStdString(text)); });
  form.show();
  if (connect) {
    QTimer::singleShot(0, &form, [&form] { form.ConnectBtn->SetDown(true); });
  }
  const int result = app.exec();
  SetHandlerErrorReporter(nullptr);
  MainThreadDispatcher::Default().SetErrorReporter(nullptr);
  return result;
}
