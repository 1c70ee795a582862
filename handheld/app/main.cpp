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
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include <sys/socket.h>
#include <unistd.h>

#include "handheld/core/DataFile.h"
#include "handheld/ui/HandheldWindow.h"
#include "platform/ProgramPaths.h"

namespace {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the user-interface thread reads the byte and closes the window.
void OnTerminate(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

void InstallTerminationHandlers(QApplication& app, HandheldWindow& window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
    std::cerr << "Pelmarine: cannot watch for termination signals: " << std::strerror(errno) << "\n";
    return;
  }
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char byte = 0;
    [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
    window.close();
  });
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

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
  InstallTerminationHandlers(app, window);
  window.show();
  if (connect) QTimer::singleShot(0, &window, [&window] { window.ConnectButton()->click(); });
  return app.exec();
}
