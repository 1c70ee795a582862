/*
 * Implements the wake-up with a non-blocking eventfd: Signal adds one to its counter, Clear reads
 * the counter back to zero, and WaitFor only polls for readability, so waiting never consumes a
 * signal.
 */
#include "platform/WakeEvent.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

WakeEvent::WakeEvent() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

WakeEvent::~WakeEvent() { close(fd_); }

void WakeEvent::Signal() {
  uint64_t one = 1;
  // The counter cannot overflow in practice; EAGAIN would only mean "already signalled".
  while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void WakeEvent::Clear() {
  uint64_t value;
  // One read returns and resets the whole counter; when nothing is signalled it fails at once with
  // EAGAIN instead of blocking.
  while (read(fd_, &value, sizeof value) < 0 && errno == EINTR) {
  }
}

bool WakeEvent::WaitFor(int timeoutMs) const {
  pollfd p{fd_, POLLIN, 0};
  for (;;) {
    int r = poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    return r > 0 && (p.revents & POLLIN);
  }
}
