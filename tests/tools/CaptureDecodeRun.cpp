/*
 * Runs the capture decoder from the build tree as a child process and collects what it left:
 * RunCaptureDecode points its standard output and error at files, waits for it to end, and returns
 * its exit code and error text, plus its output unless the caller sent that to a path of its own.
 */
#include "CaptureDecodeRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>

#include "common/TempDir.h"

extern char** environ;

namespace testutil {

std::string CaptureDecodePath() { return std::string(TRELVISOR_BUILD_DIR) + "/tools/capture_decode"; }

std::string CommandText(const std::vector<std::string>& args) {
  std::string text = "capture_decode";
  for (const std::string& a : args) text += " " + a;
  return text;
}

ToolRun RunCaptureDecode(const std::vector<std::string>& args, const std::string& outPath) {
  TempDir dir;
  // Both files sit in a folder removed when the function returns, so they are read before then.
  const std::string out = outPath.empty() ? dir / "out" : outPath;
  const std::string err = dir / "err";
  const std::string path = CaptureDecodePath();
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, path.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) throw std::runtime_error("cannot start " + path);

  int status = 0;
  // Retries only a wait that a signal cut short.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ToolRun run;
  // A child killed by signal 9 reports 137.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (outPath.empty()) run.out = ReadFile(out);
  run.err = ReadFile(err);
  return run;
}

}  // namespace testutil
