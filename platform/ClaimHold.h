#pragma once
// How long a program may go on claiming something of its receiver (a synchronised line, a valid
// fix) without a message that confirms it. Trelvisor's LEDs and Pelmarine's status bar both follow
// this one rule, so the two agree when they watch the same receiver.
//
// The rule: every message that carries what is claimed confirms it, and the claim holds for twice
// the receiver's own pace, at least kShortestMs and at most kLongestMs, from the last confirmation.
//   - Confirmations less than kBurstMs (2.5 s) apart are one burst: receivers send in bursts (GGA,
//     GSA, GSV, RMC one after another), and the gaps inside a burst say nothing of how often it
//     reports. A gap of kBurstMs or more lies between two reports.
//   - The pace is seen only in two gaps in a row, each after a lone burst: it is the shorter of the
//     two. One gap never lengthens the hold, so a single outage (a Bluetooth link out of range, a
//     loose cable) is never taken for the receiver's pace, and a receiver that then dies loses its
//     claims within kShortestMs of its last report.
//   - A burst that shows a receiver that reports often is a run: what was learnt of a slow pace is
//     forgotten, and the gap after a run is an outage, never a pace. A burst is a run when it holds
//     one message that carries the fix state twice (two GGA, two RMC, two navigation messages: a
//     report has each once, so these are two reports), or when it lasts kBurstMs or more
//     (confirmations close together for that long on end). Both claims are told which of those
//     messages confirmed them: each is a good message too, and confirms the synchronised line. So
//     a link that comes back now and then for two reports or more loses its claims each time it
//     drops. (A slow receiver whose every burst is a run keeps its claims only for kShortestMs
//     after each.)
//   - The limit: a burst of one report is a lone burst, whatever the receiver's pace, as for a
//     receiver that reports every 10 s. A link that comes back for one report at a time is taken
//     for a slow receiver: from the third such return its claims hold for twice the shorter of the
//     last two times between returns (after three outages of 100 s, each ended by one report, for
//     200 s after the last).
//   - What a user sees: a receiver set to report every 10 s (the NMEA rates, TricklePower) keeps
//     its claims from its third report on; until then they go kShortestMs after each report and
//     come back with the next. One that slows down from once a second to every 10 s loses them
//     after its last report at the old pace and after its first two at the new one, and keeps them
//     from its third on (from its second, when it was slow already). One that falls silent loses
//     them within twice its pace. A gap shorter than kShortestMs needs no pace at all.
//   - Twice the pace: a report may come a whole period late and the claim still stands; when one
//     does not come at all, the line has said nothing for two periods and the claim goes until the
//     next report brings it back.
//   - kShortestMs, 5 s: at the usual once a second, four bursts may be lost to line noise or to a
//     restart before a claim goes.
//   - kLongestMs, 510 s: twice the slowest rate the NMEA pages set (255 s). A receiver that reports
//     even more seldom (a long TricklePower or Push-to-Fix cycle) loses its claims between reports
//     and has them back with each.
// A pace is learnt only from what was heard on one line: time in which the program did not listen
// (the user paused receiving) does not count, neither against the claim nor as a gap; and a new
// rate or protocol is another line, whose time of change is no gap of the receiver's.
//
// When to forget, the same in both programs: a port that opens or closes forgets both claims
// (Forget). A new rate or protocol on the open port ends the claim of a synchronised line (Forget:
// it was of the line before, until a message decodes on the new one) and forgets the pace of the
// fix's (ForgetPace: the fix is the receiver's and stands for the shortest hold, but the gap across
// the change is none of its pace).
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
  static constexpr int64_t kBurstMs = 2500;
  static constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

  // The messages that carry the fix state, one bit each, for Confirm to tell a second one in a
  // burst.
  enum FixMessage : unsigned { kGGA = 1u << 0, kGLL = 1u << 1, kRMC = 1u << 2, kNavigation = 1u << 3 };

  // A message confirmed the claim at `now` (or reported what it is about: either shows the pace).
  // `messages`: which of the messages that carry the fix state it was (several, when heard at
  // once), none for any other. A report holds each once, so one heard again in a burst is another
  // report.
  void Confirm(int64_t now, unsigned messages = 0);
  // `ms` passed in which nothing was heard on purpose (the user paused receiving): the time since
  // the last confirmation stands still over them, and the next gap, which spans them, teaches no
  // pace; the pace known before stands.
  void Postpone(int64_t ms);
  // Another rate or protocol on the same port: the pace learnt is of the line before, and the gap
  // that spans the change teaches nothing. The last confirmation stands, for kShortestMs.
  void ForgetPace();
  // Forgets the confirmations and the pace: another port, or none.
  void Forget();

  // How long the claim holds after its last confirmation.
  int64_t HoldMs() const;
  // When the claim runs out: the last confirmation plus HoldMs(); kNever before any confirmation.
  int64_t Deadline() const;
  // Whether a confirmation came, recently enough for `now`.
  bool Holds(int64_t now) const { return last_ && now < Deadline(); }

 private:
  // A burst begins at `now`: a lone one, with none of the messages that carry the fix state yet.
  void BeginBurst(int64_t now);

  std::optional<int64_t> last_;
  int64_t burstSince_ = 0;  // the first confirmation of the burst that `last_` ends
  unsigned burstMessages_ = 0;  // the messages that carry the fix state heard in that burst
  bool run_ = false;            // that burst is a run: the receiver reports often
  int64_t pace_ = 0;        // 0: no slow pace known; the shortest hold applies
  // The last gap that followed a lone burst, for the next to pair with.
  std::optional<int64_t> lastGap_;
  bool gapUnheard_ = false;  // the gap up to the next confirmation teaches nothing
};
