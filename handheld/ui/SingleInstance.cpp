/*
 * Lets one instance per user own a local socket and lets later starts find it. Listen makes the
 * socket, and each connection it receives then emits RaiseRequested. A later start calls
 * AskRunningToComeForward, which connects to the same path and writes to it. Both steps first
 * check that the socket path is this user's, so a socket made by another user is neither contacted
 * nor replaced.
 */
#include "handheld/ui/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The socket at `path` is this user's (or there is none yet).
bool OwnedByThisUser(const QString& path) {
  struct stat st {};
  // lstat looks at the entry itself and does not follow a link, so a link placed at the path is
  // judged by the link's own owner. A failed lstat, as when nothing exists there yet, counts as
  // owned.
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return true;
  return st.st_uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(const QString& base, QObject* parent) : QObject(parent), path_(SocketPath(base)) {
  // UserAccessOption limits the socket to this user, on top of the ownership checks.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    // Drains every pending connection, so two starts that arrive together each raise the window.
    // Only the connection counts; nothing the peer writes is read.
    while (QLocalSocket* peer = server_.nextPendingConnection()) {
      connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      emit RaiseRequested();
    }
  });
}

QString SingleInstance::SocketPath(const QString& base) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return QDir(runtime).filePath(base);
  // Without a usable runtime folder the uid goes into the name, so users sharing the temporary
  // folder get separate sockets: base "TRELVISOR" and uid 1000 give <temp>/TRELVISOR-1000.
  return QDir(QDir::tempPath()).filePath(QString("%1-%2").arg(base).arg(::getuid()));
}

bool SingleInstance::AskRunningToComeForward() {
  if (!OwnedByThisUser(path_)) return false;
  QLocalSocket socket;
  socket.connectToServer(path_);
  // False after 500 ms without a connection, which means no instance is listening; the caller then
  // goes on to Listen.
  if (!socket.waitForConnected(500)) return false;
  socket.write("raise\n");
  socket.waitForBytesWritten(500);
  // True once connected, whether or not the write finished within its 500 ms.
  return true;
}

bool SingleInstance::Listen(QString& reason) {
  // The check comes before listen and removeServer, so another user's socket is never removed.
  if (!OwnedByThisUser(path_)) {
    reason = path_ + " belongs to another user, so a later start cannot find this Pelmarine";
    return false;
  }
  if (server_.listen(path_)) return true;
  // A socket left behind by an instance that ended without removing it: nobody answered, so take
  // the name over.
  QLocalServer::removeServer(path_);
  if (server_.listen(path_)) return true;
  reason = path_ + ": " + server_.errorString();
  return false;
}
