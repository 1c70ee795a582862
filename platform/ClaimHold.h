#pragma once
// How long a program may go on claiming something of its receiver (a synchronised line, a valid
// fix) without a message that confirms it. Trelvisor's LEDs and Pelmarine's status bar both follow
// this one rule, so the two agree when they watch the same receiver.
//
// The rule: every message that carries what is claimed confirms it, and the claim holds for twice
// the receiver's own pace, at least kShortestMs and at most kLongestMs, from the last confirmation.
//   - The pace is the last gap of kShortestMs / 2 or more between two confirmations. Receivers send
//     in bursts (GGA, GSA, GSV, RMC one after another), so the gaps inside a burst say nothing of
//     how often it reports; only the gap between two bursts does. A gap shorter than that needs no
//     pace: twice it lies within kShortestMs. Once confirmations have come less than kShortestMs / 2
//     apart for kShortestMs on end, the receiver reports often again and the pace is forgotten.
//     So a receiver set to report every 10 s (the NMEA rates, TricklePower) keeps its claims
//     between reports, and one that falls silent loses them within twice its pace.
//   - Twice the pace: a report may come a whole period late and the claim still stands; when one
//     does not come at all, the line has said nothing for two periods and the claim goes until the
//     next report brings it back.
//   - kShortestMs, 5 s: at the usual once a second, four bursts may be lost to line noise or to a
//     restart before a claim goes.
//   - kLongestMs, 510 s: twice the slowest rate the NMEA pages set (255 s). The pace is learnt from
//     one gap, so the bound is what keeps a long outage, taken for a slow receiver's pace, from
//     holding stale claims for longer than that once the receiver is gone for good. A receiver that
//     reports even more seldom (a long TricklePower or Push-to-Fix cycle) loses its claims between
//     reports and has them back with each.
// A pace is learnt only from what was heard: time in which the program did not listen (the user
// paused receiving) does not count, neither against the claim nor as a gap.
//
// Times are milliseconds of one clock that never goes back, given by the caller. Plain logic with
// no thread of its own: its owner serialises the calls.
#include <cstdint>
#include <limits>
#include <optional>

class ClaimHold {
 public:
  static constexpr int64_t kShortestMs = 5000;
  static constexpr int64_t kLongestMs = 510000;
  static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

  // A message confirmed the claim at `now` (or reported what it is about: either shows the pace).
  void Confirm(int64_t now);
  // `ms` passed in which nothing was heard on purpose (the user paused receiving): the time since
  // the last confirmation stands still over them, and the next gap, which spans them, teaches no
  // pace.
  void Postpone(int64_t ms);
  // Forgets the confirmations and the pace: another port, rate or protocol.
  void Forget();

  // How long the claim holds after its last confirmation.
  int64_t HoldMs() const;
  // When the claim runs out: the last confirmation plus HoldMs(); kNever before any confirmation.
  int64_t Deadline() const;
  // Whether a confirmation came, recently enough for `now`.
  bool Holds(int64_t now) const { return last_ && now < Deadline(); }

 private:
  std::optional<int64_t> last_;
  int64_t pace_ = 0;          // 0: the receiver reports often; the shortest hold applies
  int64_t steadySince_ = 0;   // the first of the confirmations that came close together until now
  bool gapUnheard_ = false;   // the gap up to the next confirmation spans time not listened to
};
