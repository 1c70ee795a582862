/*
 * Counts opens and closes of the pty slave from inotify events: the constructor sets the watch,
 * Update drains the waiting events into the counters, and TakeWasOpen reports whether any open was
 * seen since its last call and then forgets it.
 */
#include "tools/receiver_sim/OpenWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

OpenWatch::OpenWatch(const std::string& slavePath) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0 || ::inotify_add_watch(fd_, slavePath.c_str(), IN_OPEN | IN_CLOSE) < 0) {
    // errno is copied before close, which may change it.
    const std::string reason = std::strerror(errno);
    if (fd_ >= 0) ::close(fd_);
    throw std::runtime_error("cannot watch " + slavePath + " for opens: " + reason);
  }
}

OpenWatch::~OpenWatch() { ::close(fd_); }

void OpenWatch::Update() {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      if (e->mask & IN_OPEN) {
        ++opens_;
        wasOpen_ = true;
      }
      // IN_CLOSE covers both kinds of close; the count stops at zero.
      if ((e->mask & IN_CLOSE) && opens_ > 0) --opens_;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
}

bool OpenWatch::TakeWasOpen() {
  const bool was = wasOpen_ || IsOpen();
  wasOpen_ = false;
  return was;
}
