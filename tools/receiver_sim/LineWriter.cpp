/*
 * Turns a run of receiver output into what the line hears, writes it to the pty master, and
 * discards a clean run again if the line's rate changed while it went out.
 */
#include "tools/receiver_sim/LineWriter.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "tools/receiver_sim/LineRate.h"

size_t WriteSome(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // A signal interrupted the write, so it is tried again; any other error, a full pty
      // included, ends it with a short count.
      if (errno == EINTR) continue;
      break;
    }
    done += static_cast<size_t>(n);
  }
  return done;
}

LineWriter::Run LineWriter::Write(const std::vector<uint8_t>& run, bool burstStart, bool exactSize, uint32_t sentAt) {
  Run r;
  // Nothing between reading the rate and writing: the decision must hold for the bytes written.
  r.rate = ReadLineRate(master_);
  r.heard = receiver_.Hear(run, burstStart, r.rate, exactSize, sentAt);
  r.written = WriteSome(master_, r.heard.bytes);
  r.dropped = r.heard.bytes.size() - r.written;
  if (r.heard.clean && r.written > 0 && ReadLineRate(master_) != r.rate) {
    ::tcflush(slave_, TCIFLUSH);
    r.takenBack = true;
  }
  return r;
}
