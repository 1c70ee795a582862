/*
 * Tests where the program finds its own file and folder, and where its settings are read and
 * written. `SettingsLocation` takes the program folder, the user folder and a writability check,
 * and from them picks one folder for reading a name and one for writing it. `UserConfigDir` builds
 * the user folder from an XDG value and a home folder. `ForThisProgram` builds the whole location
 * from the running file and the environment.
 */
#include "platform/ProgramPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "common/TempDir.h"

namespace {

using testutil::TempDir;
using testutil::WriteFile;

TEST(ProgramPaths, ProgramFileIsTheRunningExecutable) {
  const std::string exe = ProgramFilePath();
  EXPECT_EQ(exe, std::filesystem::canonical("/proc/self/exe").string());
  // The test binary must be named platform_tests for this to pass.
  EXPECT_EQ(std::filesystem::path(exe).filename(), "platform_tests");
}

TEST(ProgramPaths, FolderOfAPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/tv/Trelvisor", "/opt/tv"}, {"/Trelvisor", "/"}, {"Trelvisor", "."}, {"a.b/prog", "a.b"}};
  // A name with no slash gives ".", and a name just under the root gives "/". A dot in a folder
  // name such as "a.b" stays part of the folder.
  for (const auto& [path, dir] : cases) EXPECT_EQ(DirectoryOf(path), dir) << path;
}

TEST(ProgramPaths, UserConfigurationFolder) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // A relative XDG value counts as empty, so the home folder's .config is used. A trailing slash
  // on the home folder is not doubled, and a home of "/" gives "/.config/trelvisor".
  const Case cases[] = {
      {"/data/cfg", "/home/u", "/data/cfg/trelvisor"},
      {"", "/home/u", "/home/u/.config/trelvisor"},
      {"relative/cfg", "/home/u", "/home/u/.config/trelvisor"},
      {"", "/home/u/", "/home/u/.config/trelvisor"},
      {"", "/", "/.config/trelvisor"},
  };
  for (const Case& c : cases) EXPECT_EQ(SettingsLocation::UserConfigDir(c.xdg, c.home), c.expected) << c.xdg << " " << c.home;
}

TEST(ProgramPaths, SettingsGoBesideAWritableProgramElseToTheUserFolder) {
  struct Case {
    const char* name;
    bool programDirWritable;
    bool fileBesideProgram;
    bool fileInUserDir;
    bool readBeside;   // where ReadPath points
    bool writeBeside;  // where WritePath points
  };
  // For example, the fourth row is an unwritable program folder with a shipped file beside it and
  // none in the user folder. It reads the shipped file but writes to the user folder.
  const Case cases[] = {
      {"writable, first start", true, false, false, true, true},
      {"writable, a user file elsewhere", true, false, true, true, true},
      {"installed, first start", false, false, false, false, false},
      {"installed with shipped settings", false, true, false, true, false},
      {"installed, the user saved before", false, true, true, false, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string prog = dir / "bin";
    const std::string user = dir / "home/.config/trelvisor";
    std::filesystem::create_directories(prog);
    if (c.fileBesideProgram) WriteFile(prog + "/Trelvisor.INI", "[Trelvisor]\n");
    if (c.fileInUserDir) WriteFile(user + "/Trelvisor.INI", "[Trelvisor]\n");
    // The lambda stands in for the writability check, and it may only be asked about the program
    // folder.
    SettingsLocation where(prog, user, [&](const std::string& d) {
      EXPECT_EQ(d, prog);
      return c.programDirWritable;
    });
    EXPECT_EQ(where.BesideProgram(), c.programDirWritable) << c.name;
    EXPECT_EQ(where.ReadPath("Trelvisor.INI"), (c.readBeside ? prog : user) + "/Trelvisor.INI") << c.name;
    EXPECT_EQ(where.WritePath("Trelvisor.INI"), (c.writeBeside ? prog : user) + "/Trelvisor.INI") << c.name;
    if (!c.writeBeside) {
      struct stat st {};
      ASSERT_EQ(::stat(user.c_str(), &st), 0) << c.name << ": the user folder is made for the write";
      // A user folder the save had to create is checked for 0700. One that `WriteFile` already
      // made keeps its own mode.
      if (!c.fileInUserDir) {
        EXPECT_EQ(st.st_mode & 0777, 0700u) << c.name;
      }
    }
  }
}

TEST(ProgramPaths, ThisProgramsLocationComesFromItsFileAndTheEnvironment) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string keep = saved ? saved : "";
  ::setenv("XDG_CONFIG_HOME", "/somewhere/cfg", 1);
  const SettingsLocation where = SettingsLocation::ForThisProgram();
  if (saved) {
    ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  EXPECT_EQ(where.ProgramDir(), std::filesystem::canonical("/proc/self/exe").parent_path().string());
  EXPECT_EQ(where.UserDir(), "/somewhere/cfg/trelvisor");
  // This holds only where the test binary's folder is writable.
  EXPECT_TRUE(where.BesideProgram()) << "the build folder is writable";
}

TEST(ProgramPaths, WritableFolderCheck) {
  TempDir dir;
  EXPECT_TRUE(DirectoryIsWritable(dir.path().string()));
  EXPECT_FALSE(DirectoryIsWritable(dir / "absent"));
  // An empty name is reported as not writable.
  EXPECT_FALSE(DirectoryIsWritable(""));
}

}  // namespace
