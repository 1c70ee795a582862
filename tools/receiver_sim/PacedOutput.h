#pragma once
// The simulator's full-line output: bursts back to back, paced at the receiver's line rate, written
// in runs of about one slice each (a run never spans two bursts, so each burst still opens with a
// frame or a sentence). Answers to commands go out before the next burst, not inside a sentence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/receiver_sim/LinePacer.h"
#include "tools/receiver_sim/LineWriter.h"
#include "tools/receiver_sim/SimReceiver.h"

class PacedOutput {
 public:
  using Clock = LinePacer::Clock;

  PacedOutput(SimReceiver& receiver, LineWriter& line, Clock::time_point now);

  // Writes what the line carries by `now` (nothing, but the time passes, while not `sending`).
  // Returns how many bursts were started.
  long Pump(Clock::time_point now, int64_t utcMs, bool sending);
  // An answer sent at `sentAt` bit/s, between two bursts.
  void QueueAnswer(const std::vector<uint8_t>& bytes, uint32_t sentAt);
  // What went out since the last call, for the log.
  std::string TakeSummary();

 private:
  void Count(const LineWriter::Run& r);

  SimReceiver& receiver_;
  LineWriter& line_;
  LinePacer pacer_;
  uint32_t baud_;
  std::vector<uint8_t> burst_;
  size_t at_ = 0;
  struct Answer {
    std::vector<uint8_t> bytes;
    uint32_t sentAt;
  };
  std::vector<Answer> answers_;
  // Since the last summary.
  size_t written_ = 0, dropped_ = 0, noiseRuns_ = 0, takenBack_ = 0;
  long bursts_ = 0;
};
