/*
 * Runs the player's writing thread from construction to destruction. Run writes each block at its
 * absolute deadline, counts written blocks in written_, and sets done_ only after every block of
 * every burst went out. The destructor sets stop_ and joins.
 */
#include "LinePlayer.h"

#include <unistd.h>

#include <cerrno>

namespace testutil {

LinePlayer::LinePlayer(int masterFd, std::vector<uint8_t> stream, LineShape shape)
    : fd_(masterFd), stream_(std::move(stream)), shape_(shape) {
  thread_ = std::thread([this] { Run(); });
}

LinePlayer::~LinePlayer() {
  stop_.store(true);
  thread_.join();
}

void LinePlayer::Run() {
  const auto start = std::chrono::steady_clock::now();
  size_t at = 0;
  std::vector<uint8_t> block(shape_.blockBytes);
  for (int burst = 0; burst < shape_.bursts; ++burst) {
    for (int k = 0; k < shape_.blocksPerBurst; ++k) {
      // The line's own pace: the block is due at its place in the schedule.
      std::this_thread::sleep_until(start + burst * shape_.burstPeriod + k * shape_.blockGap);
      if (stop_.load() || stream_.empty()) return;
      for (uint8_t& byte : block) {
        byte = stream_[at];
        at = (at + 1) % stream_.size();
      }
      size_t done = 0;
      while (done < block.size()) {
        const ssize_t n = ::write(fd_, block.data() + done, block.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the far end went away
        done += static_cast<size_t>(n);
      }
      written_.fetch_add(1);
    }
  }
  done_.store(true);
}

}  // namespace testutil
