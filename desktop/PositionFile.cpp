#include "desktop/PositionFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "desktop/FileNameHelpers.h"
#include "platform/FileDescriptor.h"
#include "platform/ProgramPaths.h"
#include "platform/Format.h"
#include "platform/RegularFile.h"

namespace {

constexpr int kLines = 4;

// `reason` is the system's own words for the error where they say more than its number.
[[noreturn]] void Fail(const char* action, const std::string& path, int error, const std::string& reason = {}) {
  std::string message = std::string("Cannot ") + action + " the position file " + path + ": " + FileErrorText(error);
  const std::string why = !reason.empty() ? reason : error == ENOENT ? std::string() : std::strerror(error);
  if (!why.empty()) message += " (" + why + ")";
  throw EInOutError(error, message);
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

void LoadPositionFile(const std::string& path, const std::function<void(int index, const std::string& text)>& setLine) {
  constexpr const char* kLoad = "load";
  const auto notAPositionFile = [&path](mode_t mode) {
    // The same words as a save of that name gives.
    if (S_ISDIR(mode)) Fail(kLoad, path, EISDIR);
    Fail(kLoad, path, EPERM, "Not a regular file");
  };
  struct stat st {};
  // Only a regular file counts: a folder or a device of that name is not a position file (and a
  // pipe could keep the dialog waiting for ever). The name is checked again on the open file, and
  // the open never waits, so a pipe put in its place between the two looks is refused too.
  if (::stat(path.c_str(), &st) != 0) Fail(kLoad, path, errno);
  if (!S_ISREG(st.st_mode)) notAPositionFile(st.st_mode);
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) Fail(kLoad, path, errno);
  if (::fstat(fd.get(), &st) != 0) Fail(kLoad, path, errno);
  if (!S_ISREG(st.st_mode)) notAPositionFile(st.st_mode);

  int index = 0;
  std::string line;
  char buffer[4096];
  while (index < kLines) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(kLoad, path, errno);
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
  if (!fd.Close()) Fail(kLoad, path, errno);
}

std::string PositionFileToLoad(const std::string& typed) {
  struct stat st {};
  if (::stat(typed.c_str(), &st) == 0) return typed;
  const std::string withExt = AddDefaultExt(typed, kPositionFileExt);
  return ::stat(withExt.c_str(), &st) == 0 ? withExt : typed;
}

void SavePositionFile(const std::string& path, const TPositionTexts& texts) {
  constexpr const char* kSave = "save";
  // No name at all (no place for settings files was found) is a file that cannot be made.
  if (path.empty()) Fail(kSave, "(none)", ENOENT, "no folder for settings files was found");
  std::string content;
  for (const std::string& text : texts) content += text + "\r\n";
  const RegularFileWrite written = ReplaceRegularFile(path, content);
  if (written.error == ENOENT) Fail(kSave, path, ENOENT, "there is no folder " + DirectoryOf(path));
  if (!written.ok()) Fail(kSave, path, written.error, written.reason);
}
