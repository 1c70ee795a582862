#include "platform/RegularFile.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/acl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include "platform/FileDescriptor.h"
#include "platform/FileOwner.h"
#include "platform/ProgramPaths.h"
#include "platform/TemporaryFiles.h"

namespace {

constexpr const char* kNotRegular = "Not a regular file";
constexpr const char* kReadOnly = "it is read-only";

// The error for a name that is there but is no regular file, or 0 for a regular file.
int NotRegularError(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  return S_ISDIR(mode) ? EISDIR : EPERM;
}

std::string ReasonFor(int error, mode_t mode) {
  if (error == EPERM && !S_ISREG(mode) && !S_ISDIR(mode)) return kNotRegular;
  return std::strerror(error);
}

// Every byte, or the error number of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// A number no one can foresee, or the error number of the failure.
int RandomNumber(uint64_t& value) {
  auto* at = reinterpret_cast<unsigned char*>(&value);
  size_t done = 0;
  while (done < sizeof value) {
    const ssize_t n = ::getrandom(at + done, sizeof value - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

// A new file beside `path` that no other write uses, readable and writable by this user alone: the
// process number tells programs apart and a random number the writes, so no one can make the name
// first; a name that is taken nonetheless is passed over.
int CreateTemporaryBeside(const std::string& path, std::string& temporary) {
  const size_t nameLimit = NameLimitOf(DirectoryOf(path));
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint64_t n = 0;
    if (const int error = RandomNumber(n)) {
      errno = error;
      return -1;
    }
    temporary = TemporaryNameFor(path, ::getpid(), n, nameLimit);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The permissions a new file gets: 0666 less the umask. The umask is read, not set and put back,
// where the system tells it, so no file another thread makes meanwhile is made without it.
mode_t NewFileMode() {
  FileDescriptor status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
  if (status.get() >= 0) {
    char buffer[4096];
    const ssize_t n = ::read(status.get(), buffer, sizeof buffer - 1);
    if (n > 0) {
      buffer[n] = 0;
      if (const char* line = std::strstr(buffer, "\nUmask:")) {
        char* end = nullptr;
        const unsigned long mask = std::strtoul(line + 7, &end, 8);
        if (end != line + 7) return 0666 & ~static_cast<mode_t>(mask);
      }
    }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

// An access list as libacl gives it, freed with it.
struct AccessListFree {
  void operator()(std::remove_pointer_t<acl_t>* list) const { ::acl_free(list); }
};
using AccessList = std::unique_ptr<std::remove_pointer_t<acl_t>, AccessListFree>;

// What a save may do with the name it replaces.
struct Replaced {
  bool exists = false;  // something stands at the name (it is replaced, or refused)
  int error = 0;        // the name is refused, and why
  std::string reason;
  mode_t mode = 0;       // the permissions of the new file
  bool keepGroup = false;  // the new file is to have the group of the old one
  gid_t group = 0;
  AccessList list;  // the old file's access list; none where its file system keeps none
};

// The access list of the file open (O_PATH) as `fd`: through its name in /proc, which is that very
// file whatever stands at its name in the folder now. Where /proc is not there, through `path`,
// taken only while it still names that file. Null with errno when it cannot be read.
acl_t AccessListOf(int fd, const std::string& path, const struct stat& st) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (acl_t list = ::acl_get_file(self.c_str(), ACL_TYPE_ACCESS); list || errno != ENOENT) return list;
  AccessList list(::acl_get_file(path.c_str(), ACL_TYPE_ACCESS));
  if (!list) return nullptr;
  struct stat now {};
  if (::lstat(path.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
    errno = EAGAIN;  // the name changed hands meanwhile
    return nullptr;
  }
  return list.release();
}

Replaced LookAt(const std::string& path) {
  Replaced r;
  auto refuse = [&r](int error, std::string reason) {
    r.error = error;
    r.reason = std::move(reason);
    return std::move(r);
  };
  // The name itself, not what a link points at: a link is replaced, never written through. Held
  // open (without opening what it is: a device is not woken) so its access list is that file's.
  FileDescriptor name(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (name.get() < 0 || ::fstat(name.get(), &st) != 0) {
    // No file (or no folder to look in: making the temporary file then says why).
    r.mode = NewFileMode();
    return r;
  }
  r.exists = true;
  if (S_ISLNK(st.st_mode)) {
    if (std::string other = OtherOwnerReason(st.st_uid); !other.empty()) return refuse(EACCES, std::move(other));
    r.mode = NewFileMode();
    struct stat pointed {};
    // Only what others may do is narrowed: the user's own file stays writable for the next save.
    if (::stat(path.c_str(), &pointed) == 0 && S_ISREG(pointed.st_mode)) r.mode &= pointed.st_mode | 0700;
    return r;
  }
  if (const int error = NotRegularError(st.st_mode)) return refuse(error, ReasonFor(error, st.st_mode));
  if (std::string other = OtherOwnerReason(st.st_uid); !other.empty()) return refuse(EACCES, std::move(other));
  if ((st.st_mode & S_IWUSR) == 0) return refuse(EACCES, kReadOnly);
  r.mode = st.st_mode & 0777;
  r.keepGroup = true;
  r.group = st.st_gid;
  // A file shared with a named user or group by its access list stays shared with them, and with no
  // one else: its group bits are then the list's mask, not its group's rights.
  r.list.reset(AccessListOf(name.get(), path, st));
  if (!r.list && errno != ENOTSUP && errno != ENOSYS) {
    const int error = errno;
    return refuse(error, std::string("its access list cannot be read: ") + std::strerror(error));
  }
  return r;
}

// Takes from the owning group's entry of `list` every permission.
int ClearGroupEntry(acl_t list) {
  acl_entry_t entry = nullptr;
  for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(list, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    if (::acl_get_tag_type(entry, &tag) != 0) return errno;
    if (tag != ACL_GROUP_OBJ) continue;
    acl_permset_t permissions = nullptr;
    if (::acl_get_permset(entry, &permissions) != 0 || ::acl_clear_perms(permissions) != 0 ||
        ::acl_set_permset(entry, permissions) != 0) {
      return errno;
    }
  }
  return 0;
}

// Gives the complete temporary file the permissions (and group, and access list) of the file it
// replaces; 0, or the error number and why. The list is set whole, even where it says no more than
// the mode: a folder's default list, which the temporary file took, gives no one more than the old
// file did.
int GiveFinalPermissions(int fd, Replaced& replaced, std::string& reason) {
  mode_t mode = replaced.mode;
  if (replaced.keepGroup) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (st.st_gid != replaced.group && ::fchown(fd, static_cast<uid_t>(-1), replaced.group) != 0) {
      if (errno != EPERM) return errno;
      // Not a group of this user's: the group reads nothing.
      mode &= ~static_cast<mode_t>(070);
      if (replaced.list) {
        if (const int error = ClearGroupEntry(replaced.list.get())) return error;
      }
    }
  }
  if (replaced.list) {
    if (::acl_set_fd(fd, replaced.list.get()) == 0) return 0;
    const int error = errno;
    // A list that says no more than the mode, on a file system that keeps no lists: the mode is it.
    const bool plain = ::acl_equiv_mode(replaced.list.get(), nullptr) == 0;
    if (!plain || (error != ENOTSUP && error != ENOSYS)) {
      reason = std::string("the new file cannot be given its access list: ") + std::strerror(error);
      return error;
    }
  }
  return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

// Renames the temporary file over the name. A name that was free when looked at is taken only while
// it still is: one that appeared meanwhile is looked at again (another user's is refused).
int RenameOver(const std::string& temporary, const std::string& path, const Replaced& replaced, Replaced& refused) {
  if (!replaced.exists) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // A file system that cannot tell (EINVAL) is renamed over as before.
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) return errno;
    if (errno == EEXIST) {
      refused = LookAt(path);
      if (refused.error != 0) return refused.error;
    }
  }
  return ::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
}

}  // namespace

RegularFileRead ReadRegularFile(const std::string& path, size_t limit) {
  RegularFileRead result;
  auto fail = [&result](int error, mode_t mode) {
    result.error = error;
    result.reason = ReasonFor(error, mode);
    result.bytes.clear();
    return result;
  };
  // Looked at before it is opened: opening a device can already do something (a serial port
  // raises its modem lines).
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    result.exists = errno != ENOENT;
    return fail(errno, S_IFREG);
  }
  result.exists = true;
  if (const int error = NotRegularError(st.st_mode)) return fail(error, st.st_mode);
  // Not blocking, and checked again once open: the name may have been swapped for a pipe meanwhile.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return fail(errno, S_IFREG);
  if (::fstat(fd.get(), &st) != 0) return fail(errno, S_IFREG);
  if (const int error = NotRegularError(st.st_mode)) return fail(error, st.st_mode);
  result.owner = st.st_uid;

  // One byte more than the limit tells whether the file holds more.
  char buffer[8192];
  while (result.bytes.size() <= limit) {
    const size_t want = std::min(sizeof buffer, limit + 1 - result.bytes.size());
    const ssize_t n = ::read(fd.get(), buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno, S_IFREG);
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<size_t>(n));
  }
  result.whole = result.bytes.size() <= limit;
  if (!result.whole) result.bytes.resize(limit);
  return result;
}

RegularFileWrite ReplaceRegularFile(const std::string& path, std::string_view bytes) {
  RegularFileWrite result;
  auto fail = [&result](RegularFileWrite::Step step, int error, std::string reason) {
    result.failedAt = step;
    result.error = error;
    result.reason = std::move(reason);
    return result;
  };

  const Replaced before = LookAt(path);
  if (before.error != 0) return fail(RegularFileWrite::Step::Create, before.error, before.reason);

  // What an earlier program killed while it saved here left behind goes now, before it piles up.
  RemoveLeftoverTemporaries(path, std::chrono::system_clock::now(), ::geteuid());

  std::string temporary;
  FileDescriptor fd(CreateTemporaryBeside(path, temporary));
  if (fd.get() < 0) {
    const int error = errno;
    // The new file is made beside the old one: it is the folder that refuses it, even where the old
    // file may be written. A missing folder is said as it is (callers name it in their own words).
    if (error == ENOENT) return fail(RegularFileWrite::Step::Create, error, std::strerror(error));
    return fail(RegularFileWrite::Step::Create, error,
                "cannot create a file in the folder " + DirectoryOf(path) + ": " + std::strerror(error));
  }

  // From here on a failure takes the temporary file away again.
  auto discard = [&](RegularFileWrite::Step step, int error, std::string reason) {
    ::unlink(temporary.c_str());
    return fail(step, error, std::move(reason));
  };
  int error = WriteAll(fd.get(), bytes);
  // A file system that cannot flush (EINVAL) has nothing to flush to a disk.
  if (error == 0 && ::fsync(fd.get()) != 0 && errno != EINVAL) error = errno;
  if (error != 0) return discard(RegularFileWrite::Step::Write, error, std::strerror(error));
  // Looked at again just before it is replaced: the name may have changed hands meanwhile.
  Replaced now = LookAt(path);
  if (now.error != 0) return discard(RegularFileWrite::Step::Create, now.error, now.reason);
  std::string reason;
  error = GiveFinalPermissions(fd.get(), now, reason);
  if (error == 0 && !fd.Close()) error = errno;
  Replaced refused;
  if (error == 0) error = RenameOver(temporary, path, now, refused);
  if (refused.error != 0) return discard(RegularFileWrite::Step::Create, refused.error, refused.reason);
  if (error != 0) return discard(RegularFileWrite::Step::Write, error, reason.empty() ? std::strerror(error) : reason);
  return result;
}
