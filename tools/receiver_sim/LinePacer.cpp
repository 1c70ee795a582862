/*
 * Due compares the bytes offered since start_ with what elapsed time allows at baud / 10 bytes a
 * second.
 */
#include "tools/receiver_sim/LinePacer.h"

void LinePacer::Restart(uint32_t baud, Clock::time_point now) {
  bytesPerSecond_ = baud / 10.0;
  start_ = now;
  offered_ = 0;
}

size_t LinePacer::Due(Clock::time_point now) {
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const auto capacity = static_cast<uint64_t>(elapsed * bytesPerSecond_);
  const auto maxLag = static_cast<uint64_t>(std::chrono::duration<double>(kMaxLag).count() * bytesPerSecond_);
  // Lag beyond kMaxLag is written off: at 4800 baud at most 24 bytes catch up.
  if (capacity > offered_ + maxLag) offered_ = capacity - maxLag;
  return capacity > offered_ ? static_cast<size_t>(capacity - offered_) : 0;
}
