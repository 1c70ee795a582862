#include "desktop/PositionFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileDescriptor.h"
#include "platform/Format.h"
#include "platform/RegularFile.h"

namespace {

constexpr int kLines = 4;

[[noreturn]] void Fail(int error) { throw EInOutError(error, FileErrorText(error)); }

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
  // pipe could keep the dialog waiting for ever). The name is checked again on the open file, and
  // the open never waits, so a pipe put in its place between the two looks is refused too.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) Fail(errno);
  if (::fstat(fd.get(), &st) != 0) Fail(errno);
  if (!S_ISREG(st.st_mode)) return false;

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
  const RegularFileWrite written = ReplaceRegularFile(path, content);
  if (!written.ok()) Fail(written.error);
}
