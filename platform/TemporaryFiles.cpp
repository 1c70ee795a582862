#include "platform/TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/FileDescriptor.h"
#include "platform/ProgramPaths.h"

namespace {

constexpr std::string_view kTemporaryMark = ".tmp";

// A decimal number as std::to_string writes it: digits only, no leading zero, at most `limit`.
bool DecimalNumber(std::string_view text, uint64_t limit, uint64_t& value) {
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

std::chrono::system_clock::time_point ChangeTime(const struct stat& st) {
  const auto since = std::chrono::seconds(st.st_ctim.tv_sec) + std::chrono::nanoseconds(st.st_ctim.tv_nsec);
  return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the bytes after `stem` in `entry` are exactly .tmp<pid>-<n>; the process number in `pid`.
bool HasMarkAfter(std::string_view entry, std::string_view stem, pid_t& pid) {
  if (stem.empty() || entry.size() <= stem.size() + kTemporaryMark.size()) return false;
  if (entry.substr(0, stem.size()) != stem) return false;
  entry.remove_prefix(stem.size());
  if (entry.substr(0, kTemporaryMark.size()) != kTemporaryMark) return false;
  entry.remove_prefix(kTemporaryMark.size());
  const size_t dash = entry.find('-');
  if (dash == std::string_view::npos) return false;
  uint64_t process = 0;
  uint64_t number = 0;
  if (!DecimalNumber(entry.substr(0, dash), INT_MAX, process) || process == 0) return false;
  if (!DecimalNumber(entry.substr(dash + 1), UINT64_MAX, number)) return false;
  pid = static_cast<pid_t>(process);
  return true;
}

// Whether <name>.tmp<pid>-<n> might not fit in the folder's names.
bool IsLong(std::string_view baseName, size_t nameLimit) { return baseName.size() + kLongestMark > nameLimit; }

// The same for every run and every version of this program, unlike std::hash (64-bit FNV-1a).
uint64_t NameHash(std::string_view name) {
  uint64_t hash = 14695981039346656037u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211u;
  }
  return hash;
}

// What stands for a long name in its temporary names: <start>~<hash>, kLongestMark bytes short of
// the limit at most.
std::string ShortStem(std::string_view baseName, size_t nameLimit) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(NameHash(baseName)));
  const size_t room = nameLimit - std::min(nameLimit, kLongestMark + 1 + 16);
  size_t keep = std::min(room, baseName.size());
  // Not inside a character: a UTF-8 continuation byte never starts the part that is cut off.
  while (keep > 0 && keep < baseName.size() && (static_cast<unsigned char>(baseName[keep]) & 0xC0) == 0x80) --keep;
  return std::string(baseName.substr(0, keep)) + "~" + hash;
}

// What pathconf answered for _PC_NAME_MAX, or NAME_MAX where it could not say.
size_t NameLimit(long answer) { return answer > 0 ? static_cast<size_t>(answer) : NAME_MAX; }

}  // namespace

size_t NameLimitOf(const std::string& folder) { return NameLimit(::pathconf(folder.c_str(), _PC_NAME_MAX)); }

std::string TemporaryNameFor(const std::string& path, pid_t pid, uint64_t n, size_t nameLimit) {
  const std::string baseName = BaseNameOf(path);
  const std::string stem = IsLong(baseName, nameLimit) ? ShortStem(baseName, nameLimit) : baseName;
  return path.substr(0, path.size() - baseName.size()) + stem + std::string(kTemporaryMark) + std::to_string(pid) +
         "-" + std::to_string(n);
}

bool IsTemporaryNameOf(std::string_view entry, std::string_view baseName, size_t nameLimit, pid_t& pid) {
  if (baseName.empty()) return false;
  if (HasMarkAfter(entry, baseName, pid)) return true;
  return IsLong(baseName, nameLimit) && HasMarkAfter(entry, ShortStem(baseName, nameLimit), pid);
}

int RemoveLeftoverTemporaries(const std::string& path, std::chrono::system_clock::time_point now, uid_t user) {
  const std::string baseName = BaseNameOf(path);
  if (baseName.empty()) return 0;
  // The entries are looked at and removed relative to the folder, so a folder renamed meanwhile
  // cannot lead the removal elsewhere.
  FileDescriptor folder(::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return 0;
  const int listFd = ::dup(folder.get());
  if (listFd < 0) return 0;
  DIR* list = ::fdopendir(listFd);
  if (!list) {
    ::close(listFd);
    return 0;
  }
  const size_t nameLimit = NameLimit(::fpathconf(folder.get(), _PC_NAME_MAX));
  std::vector<std::string> leftovers;
  while (const dirent* entry = ::readdir(list)) {
    pid_t pid = 0;
    if (!IsTemporaryNameOf(entry->d_name, baseName, nameLimit, pid)) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // there, or not ours to ask: maybe writing
    struct stat st {};
    if (::fstatat(folder.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != user) continue;
    if (now - ChangeTime(st) <= kLeftoverAge) continue;  // maybe a save of another process-number space
    leftovers.emplace_back(entry->d_name);
  }
  ::closedir(list);
  int removed = 0;
  // unlinkat removes the name itself, never what a link there would point at.
  for (const std::string& name : leftovers) {
    if (::unlinkat(folder.get(), name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}
