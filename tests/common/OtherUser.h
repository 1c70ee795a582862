#pragma once
// Files of another user, as a shared folder holds them: only root can give a file away, so tests that
// need one skip with a message elsewhere.
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <string>

namespace testutil {

// The user "nobody" (65534 where the system does not know it by name).
inline uid_t NobodyUid() {
  const passwd* entry = ::getpwnam("nobody");
  return entry ? entry->pw_uid : 65534;
}

// Gives `path` to the user nobody; false when this process may not.
inline bool GiveToAnotherUser(const std::string& path) {
  return ::geteuid() == 0 && ::chown(path.c_str(), NobodyUid(), static_cast<gid_t>(-1)) == 0;
}

// Why a test that needs another user's file cannot run here.
inline constexpr const char* kNoOtherUser = "only root can give a file to another user; run the test as root";

}  // namespace testutil
