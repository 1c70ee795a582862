#include "platform/qt/TerminationSignals.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [1] is written by the signal handler, [0] read on the GUI thread.
int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here.
void OnTerminate(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void EndAtOnceOnTerminationSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

bool CatchTerminationSignals(const char* program) {
  std::signal(SIGPIPE, SIG_IGN);
  if (signalPipe[0] >= 0) return true;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
    std::cerr << program << ": cannot watch for termination signals: " << std::strerror(errno) << "\n";
    return false;
  }
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // The signal mask is inherited: one the starting process left blocked would keep every request to
  // end waiting for ever. Unblocked here, on the GUI thread, one already pending is caught now and
  // waits in the socket like any other. Threads that Qt started before (they inherited the mask)
  // may keep them blocked: the GUI thread takes them then.
  sigset_t caught;
  sigemptyset(&caught);
  sigaddset(&caught, SIGTERM);
  sigaddset(&caught, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
  return true;
}

void OnTerminationSignal(QObject* context, std::function<void()> onSignal) {
  if (signalPipe[0] < 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context, [onSignal = std::move(onSignal)] {
    char byte = 0;
    [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
    onSignal();
  });
}

void DismissModalWidgets() {
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    // One that will not go (it ignores the request) would otherwise be asked for ever.
    if (QApplication::activeModalWidget() == modal) break;
  }
}
