#include <gtest/gtest.h>

#include "desktop/FileNameHelpers.h"

namespace {

TEST(FileNameHelpers, Table) {
  struct Case {
    const char* path;
    const char* base;
    const char* stripped;
  };
  const Case cases[] = {
      // A dot in a folder name is no extension.
      {"/opt/A.B/prog", "prog", "/opt/A.B/prog"},
      {"/dir/a.b.exe", "a.b", "/dir/a.b"},
      {"/usr/bin/trelvisor", "trelvisor", "/usr/bin/trelvisor"},
      // ":" and "\" are ordinary characters of a Linux file name.
      {"/opt/a:b/prog.x", "prog", "/opt/a:b/prog"},
      {"/opt/a.b\\prog", "a", "/opt/a"},
      {"prog", "prog", "prog"},
      {"prog.exe", "prog", "prog"},
      {"/tmp/", "", "/tmp/"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFileBaseName(c.path), c.base) << c.path;
    EXPECT_EQ(StripFileExt(c.path), c.stripped) << c.path;
  }
}

TEST(FileNameHelpers, DefaultExtensionOnlyWhereNoneIsTyped) {
  const struct {
    const char* path;
    const char* withExt;
  } cases[] = {
      {"/home/u/pos1", "/home/u/pos1.pos"},   {"pos1", "pos1.pos"},
      {"/home/u/pos1.pos", "/home/u/pos1.pos"}, {"/home/u/site.txt", "/home/u/site.txt"},
      {"/opt/A.B/site", "/opt/A.B/site.pos"},  // a dot in a folder name is no extension
      {"/home/u/site.", "/home/u/site."},       // a name that ends in a dot says it wants none
  };
  for (const auto& c : cases) EXPECT_EQ(AddDefaultExt(c.path, ".pos"), c.withExt) << c.path;
}

}  // namespace
