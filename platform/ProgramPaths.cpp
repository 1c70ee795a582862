/*
 * Finds the running program's folder and the user's configuration folder, and chooses which of the
 * two each settings file is read from and written to. ForThisProgram and ForProgramIn read the
 * program path and environment once into a SettingsLocation. ReadPath and WritePath then call the
 * writability test on every use. Only WritePath creates folders.
 */
#include "platform/ProgramPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

std::string ProgramFilePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    // readlink adds no terminating NUL and cuts off silently, so a result that fills the buffer
    // may be truncated; the buffer doubles (4096, 8192, ...) until the length fits with room to
    // spare.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string DirectoryOf(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

bool DirectoryIsWritable(const std::string& dir) {
  return !dir.empty() && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

SettingsLocation::SettingsLocation(std::string programDir, std::string userConfigDir,
                                   std::function<bool(const std::string&)> dirWritable)
    : programDir_(std::move(programDir)), userDir_(std::move(userConfigDir)), dirWritable_(std::move(dirWritable)) {}

std::string SettingsLocation::UserConfigDir(std::string_view xdgConfigHome, std::string_view home) {
  // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
  if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') return std::string(xdgConfigHome) + "/trelvisor";
  std::string base(home);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base == "/") base.clear();
  return base + "/.config/trelvisor";
}

SettingsLocation SettingsLocation::ForThisProgram() {
  const std::string exe = ProgramFilePath();
  return ForProgramIn(exe.empty() ? std::string(".") : DirectoryOf(exe));
}

SettingsLocation SettingsLocation::ForProgramIn(std::string programDir) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  std::string homeDir = home ? home : "";
  // A HOME that is set but empty counts as unset.
  if (homeDir.empty()) {
    if (const struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
  }
  return SettingsLocation(std::move(programDir), UserConfigDir(xdg ? xdg : "", homeDir));
}

bool SettingsLocation::BesideProgram() const { return dirWritable_(programDir_); }

namespace {

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string Join(const std::string& dir, std::string_view name) {
  if (!dir.empty() && dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// mkdir -p, each new level with `mode`.
void MakeFolders(const std::string& dir, mode_t mode) {
  if (dir.empty()) return;
  struct stat st {};
  // An existing name ends the recursion; "/" and "." are their own DirectoryOf, so the climb stops
  // there too.
  if (::stat(dir.c_str(), &st) == 0) return;
  const std::string parent = DirectoryOf(dir);
  if (parent != dir) MakeFolders(parent, mode);
  ::mkdir(dir.c_str(), mode);
}

}  // namespace

std::string SettingsLocation::ReadPath(std::string_view fileName) const {
  const std::string beside = Join(programDir_, fileName);
  // A writable program folder always wins, even when a user file exists.
  if (BesideProgram()) return beside;
  const std::string user = Join(userDir_, fileName);
  // The user's saved file comes before the shipped one beside the program; when neither exists,
  // the user path is returned, matching where WritePath will save.
  if (FileExists(user)) return user;
  if (FileExists(beside)) return beside;
  return user;
}

std::string SettingsLocation::WritePath(std::string_view fileName) const {
  if (BesideProgram()) return Join(programDir_, fileName);
  MakeFolders(userDir_, 0700);
  return Join(userDir_, fileName);
}
