// What a save finds beside its file: the temporary files of earlier saves that were killed midway.
#include "platform/TemporaryFiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/OtherUser.h"
#include "common/TempDir.h"
#include "platform/RegularFile.h"

namespace {

namespace fs = std::filesystem;
using testutil::ReadFile;
using testutil::TempDir;
using testutil::WriteFile;

// The number of a process that has ended and been reaped; 0 when the system gave it out again at once.
pid_t GoneProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return ::kill(child, 0) != 0 && errno == ESRCH ? child : 0;
}

TEST(TemporaryFiles, ASaveRemovesOnlyTheLeftoversOfItsNameWhoseProcessIsGone) {
  const pid_t gone = GoneProcess();
  if (gone == 0) GTEST_SKIP() << "the number of an ended process was given out again at once";
  const std::string g = std::to_string(gone);
  const std::string self = std::to_string(::getpid());

  for (const std::string name : {"Trelvisor.INI", "Trelvisor.dat"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string path = dir / name;
    WriteFile(path, "old");
    WriteFile(dir / "victim", "someone's");
    struct Entry {
      std::string name;
      enum { File, Link, Folder, OtherUsersFile } kind;
      bool removed;
    };
    std::vector<Entry> entries = {
        {name + ".tmp" + g + "-0", Entry::File, true},
        {name + ".tmp" + g + "-17", Entry::File, true},
        // A live process may be writing it: this one, and the first process of the system.
        {name + ".tmp" + self + "-3", Entry::File, false},
        {name + ".tmp1-0", Entry::File, false},
        // Not the form a save writes.
        {name + ".tmp0" + g + "-0", Entry::File, false},
        {name + ".tmp" + g + "-00", Entry::File, false},
        {name + ".tmp" + g + "-", Entry::File, false},
        {name + ".tmp" + g, Entry::File, false},
        {name + ".tmp" + g + "-1x", Entry::File, false},
        {name + ".tmp" + g + "-0.bak", Entry::File, false},
        {name + ".tmp+" + g + "-0", Entry::File, false},
        {name + ".tmp-" + g + "-0", Entry::File, false},
        {name + ".tmp0-0", Entry::File, false},
        {name + ".tmp99999999999-0", Entry::File, false},
        {name + ".TMP" + g + "-0", Entry::File, false},
        {"x" + name + ".tmp" + g + "-0", Entry::File, false},
        {"Other.dat.tmp" + g + "-0", Entry::File, false},
        // Not what a save leaves.
        {name + ".tmp" + g + "-5", Entry::Link, false},
        {name + ".tmp" + g + "-6", Entry::Folder, false},
    };
    if (::geteuid() == 0) entries.push_back({name + ".tmp" + g + "-7", Entry::OtherUsersFile, false});
    for (const Entry& e : entries) {
      const std::string at = dir / e.name;
      switch (e.kind) {
        case Entry::File:
          WriteFile(at, "half a save");
          break;
        case Entry::Link:
          fs::create_symlink("victim", at);
          break;
        case Entry::Folder:
          fs::create_directory(at);
          break;
        case Entry::OtherUsersFile:
          WriteFile(at, "half a save");
          ASSERT_TRUE(testutil::GiveToAnotherUser(at));
          break;
      }
    }

    ASSERT_TRUE(ReplaceRegularFile(path, "new").ok());
    EXPECT_EQ(ReadFile(path), "new");
    for (const Entry& e : entries) {
      struct stat st {};
      EXPECT_EQ(::lstat((dir / e.name).c_str(), &st) != 0, e.removed) << e.name;
    }
    EXPECT_EQ(ReadFile(dir / "victim"), "someone's");
    // Nothing else came or went: the file, the victim, the entries kept.
    size_t kept = 0;
    for (const Entry& e : entries) kept += e.removed ? 0 : 1;
    size_t now = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++now;
    EXPECT_EQ(now, kept + 2);
  }
}

TEST(TemporaryFiles, TheNameASaveWritesIsTheFormItLooksFor) {
  pid_t pid = 0;
  const std::string made = TemporaryNameFor("/x/Trelvisor.INI", 4321, 0);
  EXPECT_EQ(made, "/x/Trelvisor.INI.tmp4321-0");
  EXPECT_TRUE(IsTemporaryNameOf("Trelvisor.INI.tmp4321-0", "Trelvisor.INI", pid));
  EXPECT_EQ(pid, 4321);
  EXPECT_FALSE(IsTemporaryNameOf("Trelvisor.INI.tmp4321-0", "Trelvisor.dat", pid));
}

}  // namespace
