/*
 * The constructor tries display numbers from low to high and claims the first free one. It skips
 * numbers that have a path socket or a lock file, creates the lock file exclusively, writes this
 * process's id into it, then binds and listens on an abstract socket. The socket and lock file are
 * kept for the destructor to release. Any failure other than a taken number stops the search and
 * leaves its reason in problem_.
 */
#include "SilentXDisplay.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace testutil {
namespace {

// Numbers well above those that X servers and virtual displays take first.
constexpr int kFirstNumber = 300;
constexpr int kLastNumber = 999;

}  // namespace

SilentXDisplay::SilentXDisplay() {
  for (int n = kFirstNumber; n <= kLastNumber; ++n) {
    const std::string number = std::to_string(n);
    // A server that listens only at the path has the number too.
    if (::access(("/tmp/.X11-unix/X" + number).c_str(), F_OK) == 0) continue;
    const std::string lockFile = "/tmp/.X" + number + "-lock";
    // O_EXCL makes creation fail with EEXIST when the lock already exists, so two claimers of the
    // same number cannot both succeed. Mode 0444 makes the file read-only.
    const int lock = ::open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
    if (lock < 0) {
      if (errno == EEXIST) continue;
      problem_ = "cannot make " + lockFile + ": " + std::strerror(errno);
      return;
    }
    // As X servers write theirs: the owner's process id in ten columns and a newline.
    char owner[16];
    const int length = std::snprintf(owner, sizeof owner, "%10d\n", static_cast<int>(::getpid()));
    const bool written = ::write(lock, owner, static_cast<size_t>(length)) == length;
    ::close(lock);
    if (!written) {
      ::unlink(lockFile.c_str());
      problem_ = "cannot write " + lockFile;
      return;
    }
    const std::string name = "/tmp/.X11-unix/X" + number;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name is copied from sun_path[1] onward. The length passed to bind covers the leading
    // zero byte and the name only, with no terminating zero.
    std::memcpy(address.sun_path + 1, name.data(), name.size());  // sun_path[0] == 0: abstract
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), size) == 0 &&
        ::listen(fd_, 8) == 0) {
      lockFile_ = lockFile;
      display_ = ":" + number;
      return;
    }
    const int error = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(lockFile.c_str());
    // EADDRINUSE means another process holds this abstract name without a lock file. The lock has
    // already been removed, so the loop goes on to the next number.
    if (error != EADDRINUSE) {
      problem_ = "cannot listen as the display :" + number + ": " + std::strerror(error);
      return;
    }
  }
  problem_ = "every display number from " + std::to_string(kFirstNumber) + " to " + std::to_string(kLastNumber) +
             " is taken";
}

SilentXDisplay::~SilentXDisplay() {
  if (fd_ >= 0) ::close(fd_);
  if (!lockFile_.empty()) ::unlink(lockFile_.c_str());
}

}  // namespace testutil
