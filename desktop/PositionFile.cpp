#include "desktop/PositionFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/Format.h"

namespace {

constexpr int kLines = 4;

[[noreturn]] void Fail(int error) { throw EInOutError(error, FileErrorText(error)); }

// Closes a descriptor when the scope ends, unless it was closed (and checked) already.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false (errno set) when the close reports an error, as a delayed write error may.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (n == 0) Fail(ENOSPC);
    done += static_cast<size_t>(n);
  }
}

// A name beside `path` that no other save uses at the same time.
std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

std::string FileErrorText(int error) {
  switch (error) {
    case ENOENT:
      return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
      return "File access denied";
    case ENOSPC:
    case EDQUOT:
      return "Disk full";
    default:
      return Format("I/O error %d", {error});
  }
}

bool LoadPositionFile(const std::string& path, const std::function<void(int index, const std::string& text)>& setLine) {
  struct stat st {};
  // Only a regular file counts: a folder or a device of that name is not a position file (and a
  // pipe could keep the dialog waiting for ever).
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) Fail(errno);

  int index = 0;
  std::string line;
  char buffer[4096];
  while (index < kLines) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n && index < kLines; ++i) {
      if (buffer[i] != '\n') {
        line += buffer[i];
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      setLine(index++, line);
      line.clear();
    }
  }
  // The last line may lack its line end; the lines after it are empty.
  if (index < kLines && !line.empty()) setLine(index++, line);
  while (index < kLines) setLine(index++, std::string());
  if (!fd.Close()) Fail(errno);
  return true;
}

void SavePositionFile(const std::string& path, const TPositionTexts& texts) {
  // No name at all (no place for settings files was found) is a file that cannot be made.
  if (path.empty()) Fail(ENOENT);
  std::string content;
  for (const std::string& text : texts) content += text + "\r\n";

  const std::string temporary = TemporaryNameFor(path);
  Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
  if (fd.get() < 0) Fail(errno);
  try {
    WriteAll(fd.get(), content);
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != EROFS) Fail(errno);
    if (!fd.Close()) Fail(errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) Fail(errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}
