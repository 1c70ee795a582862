#include "platform/TtyDevice.h"

#include "platform/TtyKind.h"
#include "platform/TtySettings.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Errors by which a driver says it has no such function.
bool Unsupported(int e) { return e == ENOTTY || e == EINVAL || e == ENOSYS || e == EOPNOTSUPP; }

}  // namespace

TtyDevice::~TtyDevice() { Close(); }

int TtyDevice::Open(const std::string& path) {
  if (IsOpen()) return EBUSY;
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  // TIOCEXCL only where the kernel drops it with the last close (see the header).
  struct stat node {};
  const bool serialLine = fstat(fd, &node) == 0 && TtyKindOf(node) == TtyKind::SerialLine;
  bool exclusive = false;
  int e = 0;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Held by another opener: the same "in use" that TIOCEXCL answers with EBUSY, which a user other
    // than root meets first on a serial port; both read alike to the user.
    e = errno == EWOULDBLOCK ? EBUSY : errno;
  } else if (serialLine && ioctl(fd, TIOCEXCL) != 0) {
    e = errno;
  } else {
    exclusive = serialLine;
    e = TtyMakeRaw(fd);  // ENOTTY: the path is no terminal
  }
  if (e) {
    if (exclusive) ioctl(fd, TIOCNXCL);
    ::close(fd);
    return e;
  }
  abort_.Clear();
  exclusive_ = exclusive;
  fd_ = fd;
  return 0;
}

void TtyDevice::Close() {
  int fd = fd_.exchange(-1);
  if (fd < 0) return;
  // Unsent output would make close() wait for the driver's closing time (up to 30 s on a UART whose
  // line is held by flow control).
  tcflush(fd, TCOFLUSH);
  // The exclusive flag belongs to the tty, not to this descriptor: drop it, or the next opener of a
  // tty that someone else still holds open would be refused.
  if (exclusive_) ioctl(fd, TIOCNXCL);
  exclusive_ = false;
  ::close(fd);
  abort_.Clear();
}

int TtyDevice::ApplyLineSettings(const SerialLineSettings& settings) {
  int fd = fd_.load();
  if (fd < 0) return EBADF;
  return TtyApplyLineSettings(fd, settings);
}

int TtyDevice::Read(void* buffer, size_t max, size_t& got) {
  got = 0;
  int fd = fd_.load();
  if (fd < 0) return EBADF;
  if (max == 0) return 0;
  for (;;) {
    ssize_t r = ::read(fd, buffer, max);
    if (r > 0) {
      got = static_cast<size_t>(r);
      return 0;
    }
    if (r == 0) {
      // With VMIN = VTIME = 0 an empty read returns 0 instead of EAGAIN; only a hang-up makes it EIO.
      pollfd p{fd, 0, 0};
      return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) ? EIO : 0;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return 0;
    return errno;
  }
}

int TtyDevice::Write(const void* buffer, size_t size, int timeoutMs, size_t& written) {
  written = 0;
  int fd = fd_.load();
  if (fd < 0) return EBADF;
  abort_.Clear();  // an abort is meant for the writes waiting at that moment only
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  auto p = static_cast<const unsigned char*>(buffer);
  while (written < size) {
    ssize_t r = ::write(fd, p + written, size - written);
    if (r > 0) {
      written += static_cast<size_t>(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno != EAGAIN) return errno;
    int wait = -1;
    if (timeoutMs >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        // A block that went out in part is useless to the receiver; drop the rest instead of
        // letting it trickle out later.
        tcflush(fd, TCOFLUSH);
        return ETIMEDOUT;
      }
      wait = static_cast<int>(left);
    }
    pollfd fds[2] = {{fd, POLLOUT, 0}, {abort_.Fd(), POLLIN, 0}};
    int n = poll(fds, 2, wait);
    if (n < 0 && errno != EINTR) return errno;
    if (fds[1].revents & POLLIN) return ECANCELED;
    if (fds[0].revents & (POLLHUP | POLLERR)) return EIO;
  }
  return 0;
}

SerialWait TtyDevice::Wait(int timeoutMs, int wakeFd, bool forInput) {
  SerialWait w;
  int fd = fd_.load();
  if (fd < 0) {
    w.error = EBADF;
    return w;
  }
  pollfd fds[2] = {{fd, static_cast<short>(forInput ? POLLIN : 0), 0}, {wakeFd, POLLIN, 0}};
  int n = poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
  if (n < 0) {
    if (errno != EINTR) w.error = errno;
    return w;
  }
  if (n == 0) {
    w.timedOut = true;
    return w;
  }
  w.readable = forInput && (fds[0].revents & POLLIN);
  w.hungUp = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  w.woken = wakeFd >= 0 && (fds[1].revents & POLLIN);
  return w;
}

int TtyDevice::InputPending(size_t& count) {
  count = 0;
  int fd = fd_.load();
  if (fd < 0) return EBADF;
  int n = 0;
  if (ioctl(fd, FIONREAD, &n) != 0) return errno;
  count = static_cast<size_t>(n);
  return 0;
}

int TtyDevice::OutputPending(size_t& count) {
  count = 0;
  int fd = fd_.load();
  if (fd < 0) return EBADF;
  int n = 0;
  if (ioctl(fd, TIOCOUTQ, &n) != 0) return errno;
  count = static_cast<size_t>(n);
  return 0;
}

int TtyDevice::ModemLines(uint32_t& lines, bool& present) {
  lines = 0;
  present = false;
  int fd = fd_.load();
  if (fd < 0) return EBADF;
  int bits = 0;
  if (ioctl(fd, TIOCMGET, &bits) != 0) return Unsupported(errno) ? 0 : errno;
  present = true;
  if (bits & TIOCM_CTS) lines |= kModemCTS;
  if (bits & TIOCM_DSR) lines |= kModemDSR;
  if (bits & TIOCM_RI) lines |= kModemRing;
  if (bits & TIOCM_CD) lines |= kModemCD;
  return 0;
}

int TtyDevice::Counters(SerialCounters& c, bool& present) {
  c = {};
  present = false;
  int fd = fd_.load();
  if (fd < 0) return EBADF;
  serial_icounter_struct k{};
  if (ioctl(fd, TIOCGICOUNT, &k) != 0) return Unsupported(errno) ? 0 : errno;
  present = true;
  c.cts = k.cts;
  c.dsr = k.dsr;
  c.ring = k.rng;
  c.cd = k.dcd;
  c.frame = k.frame;
  c.parity = k.parity;
  c.overrun = k.overrun;
  c.brk = k.brk;
  c.bufferOverrun = k.buf_overrun;
  return 0;
}

int TtyDevice::Flush(bool input, bool output) {
  int fd = fd_.load();
  if (fd < 0) return EBADF;
  if (!input && !output) return 0;
  int which = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
  return tcflush(fd, which) == 0 ? 0 : errno;
}

void TtyDevice::AbortWaits() { abort_.Signal(); }
