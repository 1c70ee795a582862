#pragma once
// Other users, as a shared folder holds their files, and a user without privileges.
//
// Some checks hold only for one kind of user: only root can give a file to another user, and only a
// user without privileges is refused by the system (root may signal any process, and owns what it
// makes). A run as root therefore runs the checks of a user without privileges in a child process
// that gives up root for the user nobody; a run as another user runs them in its own process and
// skips, with a message, the tests that need root.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace testutil {

// The user "nobody" (65534 where the system does not know it by name), and its group.
uid_t NobodyUid();
gid_t NobodyGid();

// Gives `path` (a file or a folder) to the user nobody; false when this process may not.
bool GiveToAnotherUser(const std::string& path);

// Why a test that needs another user's file cannot run here.
inline constexpr const char* kNoOtherUser = "only root can give a file to another user; run the test as root";

// A file that a save comes upon and must leave as it is, with the reason the save gives: the user's
// own read-only file, and another user's file in a folder the user may write (a team's folder).
struct KeptFile {
  const char* name;
  bool otherUser;
  mode_t mode;
  const char* reason;
};
inline constexpr KeptFile kKeptFiles[] = {
    {"the user's read-only file", false, 0444, "it is read-only"},
    {"another user's file", true, 0644, "it belongs to the user 'nobody'"},
};

// Writes `content` to `path` and makes it the kept file of that case: "" when it is; otherwise why
// the case cannot run here, for the test's skip (the cases before it ran).
std::string MakeKeptFile(const KeptFile& kept, const std::string& path, std::string_view content);

// "" when `path` still holds `content` with the owner and the mode that MakeKeptFile gave it;
// otherwise what changed.
std::string KeptFileChange(const KeptFile& kept, const std::string& path, std::string_view content);

// Runs `check` in a child process that has given up root for the user `uid` and the group `gid` (and
// no other groups: a user of the system or a number no user has), and gives back what it found
// wrong ("" when it held). Only root can; another user gets that said in the finding.
std::string AsUser(uid_t uid, gid_t gid, const std::function<std::string()>& check);

// Runs `check` as a user without privileges, and gives back what it found wrong ("" when it held).
// When this process runs as root, `check` runs in a child process that has given up root for the
// user nobody and its group (and no other groups), and its finding comes back through a pipe; what
// it works on must be open to nobody (GiveToAnotherUser on the folder). Otherwise it runs here.
// A child that cannot become nobody, or that dies, says so in the finding.
std::string AsUnprivilegedUser(const std::function<std::string()>& check);

}  // namespace testutil
