/*
 * ShellWord quotes a text so that /bin/sh reads it as a single word. RunShellCommand starts the
 * command through popen, reads its standard output to end of file, then closes the pipe to get the
 * exit status.
 */
#include "ShellCommand.h"

#include <sys/wait.h>

#include <cstdio>

namespace testutil {

std::string ShellWord(const std::string& text) {
  std::string word = "'";
  // Each single quote closes the quoted part, adds an escaped quote and reopens, so it's becomes
  // 'it'\''s'.
  for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

ShellRun RunShellCommand(const std::string& command) {
  ShellRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace testutil
