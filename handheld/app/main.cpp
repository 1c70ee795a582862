// Pelmarine: the handheld-style monitor for SiRF GPS receivers.
//
// One instance per user: a second start hands the first one a request to come forward and ends.
// The settings live in "Trelvisor.dat" beside the program (or in ~/.config/trelvisor/ when the
// program's folder is not writable). SIGTERM and SIGINT close the window as Exit does, so the
// settings are written then too.
//
//   Pelmarine [--connect]
//
// --connect presses the connect button once the window is up, so that a prepared data file starts a
// session at once (the load measurement with the simulated receiver uses it).
#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <iostream>

#include <unistd.h>

#include "handheld/core/DataFile.h"
#include "handheld/ui/HandheldWindow.h"
#include "platform/ProgramPaths.h"
#include "platform/qt/TerminationSignals.h"

namespace {

QString InstanceName() { return QString("TRELVISOR-%1").arg(::getuid()); }

// True when another instance runs; it has been asked to come forward.
bool RaiseRunningInstance() {
  QLocalSocket socket;
  socket.connectToServer(InstanceName());
  if (!socket.waitForConnected(500)) return false;
  socket.write("raise\n");
  socket.waitForBytesWritten(500);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Caught from the very start, before the data file is read: one that arrives during start-up (an
  // error box of the data file, say) ends the program in order as soon as an event loop runs. A
  // closed standard error ends nothing either.
  const bool watchSignals = CatchTerminationSignals("Pelmarine");
  bool connect = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--connect") == 0) {
      connect = true;
    } else {
      std::cerr << "usage: Pelmarine [--connect]\n";
      return 2;
    }
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Pelmarine");
  QApplication::setApplicationDisplayName("Pelmarine");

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
  if (RaiseRunningInstance()) return 0;

  QLocalServer server;
  if (!server.listen(InstanceName())) {
    // A server left behind by a crashed instance: nobody answered above, so take the name over.
    QLocalServer::removeServer(InstanceName());
    server.listen(InstanceName());
  }

  const SettingsLocation location = SettingsLocation::ForThisProgram();
  HandheldWindowOptions options;
  options.dataReadPath = location.ReadPath(handheld::kDataFileName);
  options.dataWritePath = location.WritePath(handheld::kDataFileName);
  options.helpFile = location.ProgramDir() + "/Trelvisor.htm";
  HandheldWindow window(std::move(options));

  QObject::connect(&server, &QLocalServer::newConnection, &window, [&server, &window] {
    while (QLocalSocket* peer = server.nextPendingConnection()) {
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      window.showNormal();
      window.raise();
      window.activateWindow();
    }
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
