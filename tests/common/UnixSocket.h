#pragma once
// A Unix stream socket at a path of the test's choosing: what a compositor, a running Pelmarine or a
// device node with nothing behind it looks like to a program that finds that path.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace testutil {

class UnixSocket {
 public:
  // Bound to `path`, and listening for connections when `listen` (with room for a few). Fd() is -1
  // and Error() says why when it could not be made.
  UnixSocket(const std::string& path, bool listen) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
      error_ = ENAMETOOLONG;
      return;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        (listen && ::listen(fd_, 4) != 0)) {
      error_ = errno;
      Close();
    }
  }
  ~UnixSocket() { Close(); }
  UnixSocket(const UnixSocket&) = delete;
  UnixSocket& operator=(const UnixSocket&) = delete;

  int Fd() const { return fd_; }
  std::string Error() const { return std::strerror(error_); }
  // Closes it now; its file stays at the path, refusing connections.
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace testutil
