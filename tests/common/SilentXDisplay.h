#pragma once
// An X display that takes connections and never answers them, as a stopped or hung X server does, or
// a forwarded display whose far end hangs: a socket listening at the display's name, which nobody
// reads. On a display number no one else uses: claimed as X servers claim theirs, by the lock file
// /tmp/.X<n>-lock holding this process's id (so a server or another test that starts meanwhile
// passes it by, and one that finds it after a crash sees that its owner is gone), then by the
// abstract socket "@/tmp/.X11-unix/X<n>", the name that xcb tries first on Linux. Both go with the
// object. Where no number could be had, Problem() says why, for the test's skip.
#include <string>

namespace testutil {

class SilentXDisplay {
 public:
  SilentXDisplay();
  ~SilentXDisplay();
  SilentXDisplay(const SilentXDisplay&) = delete;
  SilentXDisplay& operator=(const SilentXDisplay&) = delete;

  // Its DISPLAY value (":347"); "" when none could be had.
  const std::string& Display() const { return display_; }
  // Why not; "" when it listens.
  const std::string& Problem() const { return problem_; }

 private:
  int fd_ = -1;
  std::string lockFile_;
  std::string display_;
  std::string problem_;
};

}  // namespace testutil
