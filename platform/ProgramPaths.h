#pragma once
// Where the program is, and where it keeps its settings files ("Trelvisor.INI" and the ".pos"
// position file of the desktop program, "Trelvisor.dat" of the handheld program).
//
// The settings live beside the program when its folder is writable, as users of the programs expect.
// An installed program's folder (/usr/bin, /opt/...) usually is not; the settings then live in the
// user's configuration folder $XDG_CONFIG_HOME/trelvisor/ (~/.config/trelvisor/ when the variable is
// unset or not an absolute path). A file that an installation put beside the program is still read
// while the user has not saved one of their own, so it serves as the shipped defaults; once the user
// has saved, their file is the one read, so a change is never hidden by the shipped file.
#include <functional>
#include <string>
#include <string_view>

// Full path of the running program file (/proc/self/exe), or "" when the system does not say.
std::string ProgramFilePath();

// The folder part of a path, without the last "/" ("/opt/tv/Trelvisor" gives "/opt/tv"; "/x" gives
// "/"; a name without "/" gives ".").
std::string DirectoryOf(std::string_view path);

// True when new files can be made in `dir` (write and search permission, not a read-only mount).
bool DirectoryIsWritable(const std::string& dir);

class SettingsLocation {
 public:
  // The two folders are given, so tests choose them; ForThisProgram() makes the real one.
  // `dirWritable` answers whether the program's folder takes new files.
  SettingsLocation(std::string programDir, std::string userConfigDir,
                   std::function<bool(const std::string&)> dirWritable = DirectoryIsWritable);

  // For the running program: its folder, and the configuration folder from XDG_CONFIG_HOME or HOME
  // (or the password database when HOME is unset).
  static SettingsLocation ForThisProgram();
  // The same for a program in `programDir` run by this user: where it reads and writes its files.
  static SettingsLocation ForProgramIn(std::string programDir);

  // The user's configuration folder for this program from the two variables' values ("" = unset):
  // `xdgConfigHome`/trelvisor when that is an absolute path, else `home`/.config/trelvisor.
  static std::string UserConfigDir(std::string_view xdgConfigHome, std::string_view home);

  const std::string& ProgramDir() const { return programDir_; }
  const std::string& UserDir() const { return userDir_; }

  // True when the settings go beside the program.
  bool BesideProgram() const;

  // The file to read `fileName` (a bare name such as "Trelvisor.INI") from. It may not exist: the
  // caller then starts from its defaults.
  std::string ReadPath(std::string_view fileName) const;

  // The file to write `fileName` to. When that is in the user's configuration folder, the folder is
  // made first (mode 0700); when that fails, the write of the file reports why.
  std::string WritePath(std::string_view fileName) const;

 private:
  std::string programDir_;
  std::string userDir_;
  std::function<bool(const std::string&)> dirWritable_;
};
