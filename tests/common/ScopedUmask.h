#pragma once
// Runs a test under a known umask and puts the previous one back at the end of the scope, however
// the test leaves it (a failed assertion, a skip): the permissions a new file gets depend on it.
#include <sys/stat.h>

namespace testutil {

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

}  // namespace testutil
