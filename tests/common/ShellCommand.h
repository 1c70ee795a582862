#pragma once
// A command line run by the shell, for the tests of the tools and scripts that users run that way.
#include <string>

namespace testutil {

struct ShellRun {
  int exitCode = -1;   // -1 when it did not exit by itself
  std::string output;  // its standard output (and whatever the command line sends there)
};

// `text` as one word of a shell command line, whatever characters it holds.
std::string ShellWord(const std::string& text);

// Runs `command` with /bin/sh and waits for it to end.
ShellRun RunShellCommand(const std::string& command);

}  // namespace testutil
