/*
 * Helps tests act as a user other than root. It looks up nobody (falling back to 65534), hands
 * files to that user, and reports whether a kept file's content, owner or mode changed. It can
 * also run a check in a forked child that drops to a given user and sends its finding text back
 * over a pipe. For MakeKeptFile and KeptFileChange, an empty string means all is as asked.
 */
#include "common/OtherUser.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "common/TempDir.h"

namespace testutil {

uid_t NobodyUid() {
  const passwd* entry = ::getpwnam("nobody");
  return entry ? entry->pw_uid : 65534;
}

gid_t NobodyGid() {
  const passwd* entry = ::getpwnam("nobody");
  return entry ? entry->pw_gid : 65534;
}

bool GiveToAnotherUser(const std::string& path) {
  // Only root can chown to nobody; for anyone else this returns false without trying. The group
  // (-1) is left as it is.
  return ::geteuid() == 0 && ::chown(path.c_str(), NobodyUid(), static_cast<gid_t>(-1)) == 0;
}

std::string MakeKeptFile(const KeptFile& kept, const std::string& path, std::string_view content) {
  WriteFile(path, content);
  ::chmod(path.c_str(), kept.mode);
  if (kept.otherUser && !GiveToAnotherUser(path)) {
    // The message names the case that could not be set up; the empty string below means the file
    // was made as asked.
    return std::string(kNoOtherUser) + " (skipped: " + kept.name + "; the cases before it ran)";
  }
  return "";
}

std::string KeptFileChange(const KeptFile& kept, const std::string& path, std::string_view content) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return path + " is gone: " + std::strerror(errno);
  std::string change;
  if (ReadFile(path) != content) change += " its content changed;";
  // The expected owner is nobody for files given away, else this process's effective user.
  if (st.st_uid != (kept.otherUser ? NobodyUid() : ::geteuid())) {
    change += " it belongs to the user number " + std::to_string(st.st_uid) + " now;";
  }
  if ((st.st_mode & 0777) != kept.mode) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(st.st_mode & 0777));
    change += std::string(" its mode is ") + mode + " now;";
  }
  return change.empty() ? "" : path + ":" + change;
}

namespace {

// In the child: gives up root for good, then runs the check. The finding goes to `out`.
[[noreturn]] void RunAs(uid_t uid, gid_t gid, const std::function<std::string()>& check, int out) {
  std::string finding;
  // Groups, then gid, then uid: once setuid drops root, the process could no longer change its
  // groups or gid.
  if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
    finding = "could not become the user number " + std::to_string(uid) + ": " + std::strerror(errno);
  } else if (::geteuid() == 0 || ::setuid(0) == 0) {
    finding = "still root after giving it up";
  } else {
    try {
      finding = check();
    } catch (const std::exception& e) {
      finding = std::string("the check threw: ") + e.what();
    }
  }
  // Partial writes and EINTR are retried so the whole finding reaches the parent. _exit then ends
  // the forked copy without running exit handlers.
  size_t done = 0;
  while (done < finding.size()) {
    const ssize_t n = ::write(out, finding.data() + done, finding.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::_exit(0);
}

}  // namespace

std::string AsUnprivilegedUser(const std::function<std::string()>& check) {
  // When not root, the check simply runs in this process.
  if (::geteuid() != 0) return check();
  return AsUser(NobodyUid(), NobodyGid(), check);
}

std::string AsUser(uid_t uid, gid_t gid, const std::function<std::string()>& check) {
  if (::geteuid() != 0) return "only root can run a check as another user";
  int channel[2];
  if (::pipe2(channel, O_CLOEXEC) != 0) return std::string("no pipe: ") + std::strerror(errno);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return std::string("no child process: ") + std::strerror(errno);
  }
  if (child == 0) {
    ::close(channel[0]);
    RunAs(uid, gid, check, channel[1]);
  }
  ::close(channel[1]);
  std::string finding;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    finding.append(buffer, static_cast<size_t>(n));
  }
  ::close(channel[0]);
  int status = 0;
  // Reaped only after reading everything, so a child with more to send than the pipe holds is not
  // left blocked in write while the parent waits.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  const std::string whose = "(the child run as the user number " + std::to_string(uid);
  // An abnormal end is appended to whatever the child had sent.
  if (WIFSIGNALED(status)) return finding + whose + " died of signal " + std::to_string(WTERMSIG(status)) + ")";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return finding + whose + " ended with status " + std::to_string(WEXITSTATUS(status)) + ")";
  }
  return finding;
}

}  // namespace testutil
