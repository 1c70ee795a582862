#pragma once
// Access to the shared receiver captures. They live outside the repository and are read at test time;
// a test that needs one calls TRELVISOR_REQUIRE_FIXTURE and is skipped with a message when it is absent.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testutil {

// Folder of the captures: $TRELVISOR_FIXTURES when set, else the project's own.
std::string FixturesDir();

// The project's own captures: the shared folder beside the checkout. Each of them has its decoding
// kept under tests/golden.
std::string ProjectFixturesDir();

// True when the captures are the project's own; false when TRELVISOR_FIXTURES names another folder,
// such as one of the user's own captures.
bool FixturesAreTheProjects();

// The capture's bytes, or nothing when the file cannot be read.
std::optional<std::vector<uint8_t>> ReadFixture(const std::string& name);

// An NMEA capture as it came over the line: every lone LF becomes CR LF (the captures were stored
// with LF line ends).
std::vector<uint8_t> WithCrLf(const std::vector<uint8_t>& bytes);

// The .chk reference next to a capture, one text line per element.
std::vector<std::string> ReadChkLines(const std::string& name);

// Folder for files that tests write for people to look at (rendered windows and such).
std::string BuildDir();

}  // namespace testutil

#define TRELVISOR_REQUIRE_FIXTURE(var, name)                                               \
  auto var##_opt = ::testutil::ReadFixture(name);                                          \
  if (!var##_opt) {                                                                        \
    GTEST_SKIP() << "capture " << (name) << " not found in " << ::testutil::FixturesDir(); \
  }                                                                                        \
  const std::vector<uint8_t>& var = *var##_opt
