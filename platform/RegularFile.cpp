#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/FileDescriptor.h"
#include "platform/TemporaryFiles.h"

namespace {

constexpr const char* kNotRegular = "Not a regular file";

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

// A new file beside `path` that no other write uses: the process number tells programs apart, the
// counter the writes of one program; a name left behind by an earlier run is passed over.
int CreateTemporaryBeside(const std::string& path, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryNameFor(path, ::getpid(), counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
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
  auto fail = [&result](RegularFileWrite::Step step, int error, mode_t mode) {
    result.failedAt = step;
    result.error = error;
    result.reason = ReasonFor(error, mode);
    return result;
  };

  // The name itself, not what a link points at: a link is replaced, never written through.
  struct stat st {};
  bool keepMode = false;
  if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    if (const int error = NotRegularError(st.st_mode)) return fail(RegularFileWrite::Step::Create, error, st.st_mode);
    keepMode = true;
  }

  // What an earlier program killed while it saved here left behind goes now, before it piles up.
  RemoveLeftoverTemporaries(path);

  std::string temporary;
  FileDescriptor fd(CreateTemporaryBeside(path, temporary));
  if (fd.get() < 0) return fail(RegularFileWrite::Step::Create, errno, S_IFREG);

  int error = 0;
  if (keepMode && ::fchmod(fd.get(), st.st_mode & 0777) != 0) error = errno;
  if (error == 0) error = WriteAll(fd.get(), bytes);
  // A file system that cannot flush (EINVAL) has nothing to flush to a disk.
  if (error == 0 && ::fsync(fd.get()) != 0 && errno != EINVAL) error = errno;
  if (error == 0 && !fd.Close()) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return fail(RegularFileWrite::Step::Write, error, S_IFREG);
  }
  return result;
}
