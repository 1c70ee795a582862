#pragma once
// How long the status bar may go on claiming a synchronised line and a fix without a decoded
// message confirming them, and when a line that the scan found, and that has carried no good
// message since, goes back to the scan.
//
// kConfirmMs is five seconds: a receiver sends its fix once a second, so four bursts may go missing
// (cut by line noise, a command's pause, or held back while the receiver restarts) before a claim
// is dropped; Trelvisor beside it on the same receiver holds its LEDs as long, so the two agree.
// kRescanMs is ten seconds, as long as the desktop program's search lets a line carry nothing but
// noise at connect before it gives up.
//
// Plain logic on times the caller gives, in milliseconds of one clock. The serial link's reader
// thread owns it (under the receive lock).
#include <cstdint>

namespace handheld {

class LineWatch {
 public:
  static constexpr int64_t kConfirmMs = 5000;
  static constexpr int64_t kRescanMs = 10000;

  // A new connection at `now`: nothing claimed, nothing due.
  void Start(int64_t now);
  // A good message was decoded at `now`: the line is synchronised.
  void MessageSeen(int64_t now);
  // A decoded message said the fix is valid, or invalid.
  void FixSeen(int64_t now, bool valid);
  // Whether the line now claimed synchronised was found by the scan (so that it goes back to it).
  void SetRescanArmed(bool armed) { rescanArmed_ = armed; }
  // Nothing is decoded at `now` because the user paused receiving: the line's silence says nothing
  // of the receiver, so the rescan's ten seconds start again from here.
  void HoldRescan(int64_t now) { rescanFrom_ = now; }

  struct Due {
    bool dropSync = false;  // no good message for kConfirmMs: the line is no longer synchronised
    bool dropFix = false;   // no valid fix for kConfirmMs
    bool rescan = false;    // a line the scan found carried no good message for kRescanMs
    bool Any() const { return dropSync || dropFix || rescan; }
  };
  // What has fallen due by `now`. Each claim is dropped once, and the rescan comes once: nothing
  // falls due again until a message claims anew.
  Due Check(int64_t now);
  // When Check next has something to do; INT64_MAX when nothing is claimed.
  int64_t NextDeadline() const;

 private:
  bool syncClaimed_ = false;
  bool fixClaimed_ = false;
  bool rescanArmed_ = false;
  int64_t lastMessage_ = 0;
  int64_t lastFix_ = 0;
  int64_t rescanFrom_ = 0;
};

}  // namespace handheld
