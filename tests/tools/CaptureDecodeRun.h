#pragma once
// Runs the capture decoder as a child process, as a user or a script would: its output goes to a
// file of a temporary folder (or to a given path), its exit code and error text are kept.
#include <string>
#include <vector>

namespace testutil {

struct ToolRun {
  int exitCode = -1;  // 128 + signal when it was killed
  std::string out;    // what it printed on standard output (empty when that went elsewhere)
  std::string err;
};

// Where the build put the capture decoder.
std::string CaptureDecodePath();

// Runs it with `args` and waits for its end. Its standard output goes to `outPath` when given.
ToolRun RunCaptureDecode(const std::vector<std::string>& args, const std::string& outPath = "");

// The command line, for messages ("capture_decode --sirf FILE").
std::string CommandText(const std::vector<std::string>& args);

}  // namespace testutil
