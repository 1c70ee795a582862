#pragma once
// How long the status bar may go on claiming a synchronised line and a fix without a decoded
// message confirming them, and when a line that the scan found goes back to the scan.
//
// The claims hold by the rule both programs share (ClaimHold): twice the receiver's own pace once
// two gaps have shown it, at least five seconds, so a receiver that reports every 10 s keeps "NMEA"
// and "Fixed" between its reports from its third on, and one that falls silent, or comes back after
// an outage only to die, loses them within twice its pace. Every good message confirms the line;
// every message that carries the fix state (GGA, GLL, RMC, message 2) confirms a valid fix or ends
// it. Both claims are told which of those messages came, and which came twice in what the reader
// took at once, as Trelvisor's are message by message: two of one kind are two reports, so the
// receiver reports often and the gap after them is an outage, however short they were. A new
// connection forgets both claims; another rate or protocol ends the claim of a synchronised line
// and forgets the pace of the fix's, as in Trelvisor (ClaimHold: when to forget).
//
// The rescan follows Trelvisor's search: a line the scan found is scanned again when bytes keep
// coming and none of them decodes for kRescanMs, from the first bytes that held nothing (a
// receiver switched to another rate or protocol behind the program's back). Silence is no reason:
// a receiver whose messages were all switched off keeps its rate and protocol, so that the pages
// can still send it the command that switches them on again.
//
// While the user pauses receiving, nothing is heard on purpose: the claims and their timers stand
// as they are and count on from the resume, and the rescan's count starts again from there.
//
// Plain logic on times the caller gives, in milliseconds of one clock. The serial link's reader
// thread owns it (under the receive lock).
#include <cstdint>
#include <optional>

#include "platform/ClaimHold.h"

namespace handheld {

class LineWatch {
 public:
  static constexpr int64_t kRescanMs = 10000;

  // A new connection: nothing claimed, nothing due, no pace known.
  void Start();
  // A good message was decoded at `now`: the line is synchronised. `fixMessages`: those of the
  // messages that carry the fix state among them, `repeated`: those that came twice (ClaimHold's
  // bits; one that comes again within a return shows a receiver that reports often).
  void MessageSeen(int64_t now, unsigned fixMessages = 0, unsigned repeated = 0);
  // A decoded message said the fix is valid, or invalid; the messages as for MessageSeen.
  void FixSeen(int64_t now, bool valid, unsigned fixMessages = 0, unsigned repeated = 0);
  // Bytes came at `now` that decoded to nothing.
  void NoiseSeen(int64_t now);
  // Whether the line now claimed synchronised was found by the scan (so that it goes back to it).
  void SetRescanArmed(bool armed) { rescanArmed_ = armed; }
  // The port now runs at another rate or in another protocol: the synchronised line is dropped at
  // the next Check unless a message confirms it first; the fix stands for the shortest hold from
  // its last confirmation, its pace to be learnt anew.
  void LineChanged();
  // Receiving was paused for `pausedMs` since the last call, and is `paused` now.
  void PassPaused(int64_t pausedMs, bool paused);

  struct Due {
    bool dropSync = false;  // no good message in time: the line is no longer synchronised
    bool dropFix = false;   // no valid fix in time
    bool rescan = false;    // a line the scan found carried bytes and no good message for kRescanMs
    bool Any() const { return dropSync || dropFix || rescan; }
  };
  // What has fallen due by `now`. Each claim is dropped once, and the rescan comes once: nothing
  // falls due again until a message claims anew. Nothing falls due while paused.
  Due Check(int64_t now);
  // When Check next has something to do that no received byte brings; INT64_MAX when nothing is
  // claimed, or while paused.
  int64_t NextDeadline() const;

 private:
  ClaimHold sync_;
  ClaimHold fix_;
  bool syncClaimed_ = false;
  bool fixClaimed_ = false;
  bool rescanArmed_ = false;
  bool rescanDue_ = false;
  bool paused_ = false;
  std::optional<int64_t> noiseSince_;  // the first bytes without a message since the last message
};

}  // namespace handheld
