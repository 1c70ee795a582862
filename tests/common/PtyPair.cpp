/*
 * Opens a pseudo-terminal pair with openpty, keeps both descriptors close-on-exec and the slave
 * raw, and offers loops that write every byte to either side, a read from the master bounded by a
 * deadline, and reading or setting the slave's termios through the kept slave descriptor. Failures
 * are reported as gtest failures, and only the constructor also throws.
 */
#include "PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testutil {

PtyPair::PtyPair() {
  char name[256] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    throw std::runtime_error("openpty failed");
  }
  path_ = name;
  // Close-on-exec keeps a program that the test starts from inheriting the master or the kept
  // slave.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Raw from the start, so nothing is echoed back before the program sets the line itself.
  TtyMakeRaw(slave_);
}

PtyPair::~PtyPair() {
  CloseMaster();
  if (slave_ >= 0) close(slave_);
}

void PtyPair::Write(const void* data, size_t size) {
  auto p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = write(master_, p, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes or an error other than EINTR fails the test and drops the rest of the
    // data.
    if (n <= 0) {
      ADD_FAILURE() << "write to pty master: " << std::strerror(errno);
      return;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
}

std::vector<uint8_t> PtyPair::Read(size_t size, std::chrono::milliseconds timeout) {
  std::vector<uint8_t> out;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (out.size() < size) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{master_, POLLIN, 0};
    // A poll timeout or interruption loops back, and the deadline check at the top ends the loop;
    // a zero timeout returns an empty vector at once.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    uint8_t buf[4096];
    // Asks only for the bytes still missing, so the result never grows past `size`.
    ssize_t n = read(master_, buf, std::min(sizeof buf, size - out.size()));
    // End of file or an error ends the read early with what came so far.
    if (n <= 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  return out;
}

void PtyPair::WriteSlave(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(slave_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ADD_FAILURE() << "write to pty slave: " << std::strerror(errno);
      return;
    }
    done += static_cast<size_t>(n);
  }
}

void PtyPair::CloseMaster() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

TtyLineState PtyPair::SlaveLine() const {
  TtyLineState s;
  EXPECT_EQ(TtyReadLineState(slave_, s), 0);
  return s;
}

void PtyPair::MakeCooked() {
  termios t{};
  ASSERT_EQ(tcgetattr(slave_, &t), 0) << std::strerror(errno);
  // Sets flags that a raw setting clears; the check afterwards confirms that TtyReadLineState
  // reports the line as not raw. A failed ASSERT returns from this function at once.
  t.c_iflag |= ICRNL;
  t.c_oflag |= OPOST | ONLCR;
  t.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &t), 0) << std::strerror(errno);
  ASSERT_FALSE(SlaveLine().raw);
}

}  // namespace testutil
