#pragma once
// Only one Pelmarine per user: a later start asks the running one to come forward and ends.
//
// The meeting point is a local socket that only this user can reach: <XDG_RUNTIME_DIR>/<base> (a
// folder of the user's own, private to it) or, where no such folder is given,
// <temporary folder>/<base>-<uid>, made accessible to the user alone. A socket there that belongs
// to another user is never taken for a running instance, so no other user's Pelmarine answers.
#include <QLocalServer>
#include <QObject>
#include <QString>

// What a later start says once the running one has been asked to come forward; whoever started it
// (the start script among them) learns that the window already open, with its own port, is the one
// to use.
inline constexpr const char* kBroughtForwardText =
    "Pelmarine is already running: its window was brought forward, and this start ends.";

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(const QString& base = "TRELVISOR", QObject* parent = nullptr);

  // The socket's path for `base` under the current environment.
  static QString SocketPath(const QString& base);
  const QString& Path() const { return path_; }

  // True when an instance of this user runs; it has been asked to come forward.
  bool AskRunningToComeForward();
  // Becomes the running instance: later starts reach it and RaiseRequested follows. False, with the
  // reason, when the socket cannot be made (the program then runs without the rule).
  bool Listen(QString& reason);

 signals:
  void RaiseRequested();

 private:
  QString path_;
  QLocalServer server_;
};
