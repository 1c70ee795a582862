#pragma once
// The number of threads this process runs now (the entries of /proc/self/task), for tests that
// check that every thread a component started has ended.
#include <dirent.h>

namespace testutil {

inline int ThreadCount() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
  }
  return n;
}

}  // namespace testutil
