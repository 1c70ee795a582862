/*
 * Paces burst output at the receiver's rate: each Pump asks the pacer how many bytes are due,
 * spends them on queued answers and then on the current burst, asks the receiver for the next
 * burst when one ends, and counts every write for TakeSummary.
 */
#include "tools/receiver_sim/PacedOutput.h"

#include <algorithm>

PacedOutput::PacedOutput(SimReceiver& receiver, LineWriter& line, Clock::time_point now)
    : receiver_(receiver), line_(line), pacer_(receiver.Baud(), now), baud_(receiver.Baud()) {}

void PacedOutput::QueueAnswer(const std::vector<uint8_t>& bytes, uint32_t sentAt) { answers_.push_back({bytes, sentAt}); }

long PacedOutput::Pump(Clock::time_point now, int64_t utcMs, bool sending) {
  if (receiver_.Baud() != baud_) {
    // A command set a new rate: the line runs at it from now on.
    baud_ = receiver_.Baud();
    pacer_.Restart(baud_, now);
  }
  size_t due = pacer_.Due(now);
  if (!sending) {
    // While silent the due bytes count as offered, so no backlog builds up to pour out when
    // sending resumes.
    pacer_.Offered(due);
    return 0;
  }
  long started = 0;
  while (due > 0) {
    if (at_ >= burst_.size()) {
      for (const Answer& a : answers_) {
        const LineWriter::Run r = line_.Write(a.bytes, false, true, a.sentAt);
        Count(r);
        pacer_.Offered(a.bytes.size());
        // An answer is written whole even past the budget; due only stops at zero.
        due -= std::min(due, a.bytes.size());
      }
      answers_.clear();
      burst_ = receiver_.NextBurst(utcMs);
      at_ = 0;
      ++started;
      if (burst_.empty()) break;  // every message switched off: nothing to send
    }
    // Example: 100 bytes due and 50 left of the burst give a run of 50, and the next burst then
    // gets the other 50.
    const size_t n = std::min(due, burst_.size() - at_);
    const std::vector<uint8_t> run(burst_.begin() + static_cast<std::ptrdiff_t>(at_),
                                   burst_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    Count(line_.Write(run, at_ == 0, true, baud_));
    pacer_.Offered(n);
    at_ += n;
    due -= n;
  }
  bursts_ += started;
  return started;
}

void PacedOutput::Count(const LineWriter::Run& r) {
  written_ += r.written;
  dropped_ += r.dropped;
  noiseRuns_ += r.heard.clean ? 0 : 1;
  takenBack_ += r.takenBack ? 1 : 0;
}

std::string PacedOutput::TakeSummary() {
  std::string s = "line at " + std::to_string(baud_) + " bit/s: " + std::to_string(written_) + " bytes in " +
                  std::to_string(bursts_) + " bursts";
  if (noiseRuns_) s += ", " + std::to_string(noiseRuns_) + " runs of noise";
  if (dropped_) s += ", line full: " + std::to_string(dropped_) + " bytes dropped";
  if (takenBack_) s += ", " + std::to_string(takenBack_) + " runs taken back";
  // Every counter starts again at zero for the next summary.
  written_ = dropped_ = noiseRuns_ = takenBack_ = 0;
  bursts_ = 0;
  return s;
}
