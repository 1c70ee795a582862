#pragma once
// Paces a continuous output at a line rate: a byte takes 10 bits (start, 8 data, stop), so a line at
// `baud` carries baud / 10 bytes a second. The caller asks every slice how many bytes the line has
// room for since it last offered some. Time the caller lost (the simulator was not scheduled) is
// lost for the line too, beyond a short lag: a line never sends faster than its rate to catch up.
#include <chrono>
#include <cstddef>
#include <cstdint>

class LinePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kSlice{10};
  static constexpr std::chrono::milliseconds kMaxLag{50};

  LinePacer(uint32_t baud, Clock::time_point now) { Restart(baud, now); }

  // A new rate from `now` on.
  void Restart(uint32_t baud, Clock::time_point now);
  // Bytes the line can take at `now` beyond those offered so far.
  size_t Due(Clock::time_point now);
  void Offered(size_t bytes) { offered_ += bytes; }

 private:
  double bytesPerSecond_ = 0;
  Clock::time_point start_;
  uint64_t offered_ = 0;
};
