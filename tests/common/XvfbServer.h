#pragma once
// A virtual X server (Xvfb) of a test's own, on the first free display number, with one 1024 x 768
// screen of 24-bit colour and no TCP listener, which does not reset when its last client goes (a
// reset refuses connections for a moment). Ended when the object goes (or when the test process
// dies). Where Xvfb is not installed or does not start, Problem() says why, for the test's skip.
#include <sys/types.h>

#include <string>

#include "TempDir.h"

namespace testutil {

class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Its DISPLAY value (":3"); "" when it did not start.
  const std::string& Display() const { return display_; }
  // Why it did not start; "" when it did.
  const std::string& Problem() const { return problem_; }

 private:
  TempDir dir_;  // its log
  pid_t pid_ = -1;
  std::string display_;
  std::string problem_;
};

}  // namespace testutil
