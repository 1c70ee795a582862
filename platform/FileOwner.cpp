/*
 * Tells whether a settings file belongs to another user and words the start-up message about it.
 * OtherOwnerReason gives either an empty string or a reason, and the other two functions take that
 * string as their test.
 */
#include "platform/FileOwner.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// "the user 'root'", or "the user number 1234" when the system knows no name for it.
std::string UserName(uid_t uid) {
  struct passwd entry {};
  struct passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // Uses the reentrant lookup with its own 16384-byte buffer. A failed lookup or a missing entry
  // falls back to the numeric form.
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
    return std::string("the user '") + found->pw_name + "'";
  }
  return "the user number " + std::to_string(uid);
}

}  // namespace

std::string OtherOwnerReason(uid_t owner) {
  // Compared with the effective uid, the user whose rights any write would use.
  if (owner == ::geteuid()) return {};
  return "it belongs to " + UserName(owner);
}

bool KeepsOtherUsersFile(const std::string& otherOwnerReason, const std::string& readPath,
                         const std::string& writePath) {
  // An empty reason, meaning the file is this user's, never keeps the file, whatever the paths.
  return !otherOwnerReason.empty() && readPath == writePath;
}

std::string OtherUsersFileMessage(const std::string& fileName, const std::string& otherOwnerReason) {
  return fileName + " was read, but " + otherOwnerReason + "." + kKeptFileNote;
}
