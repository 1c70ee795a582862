#include "Fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testutil {

std::string FixturesDir() {
  if (const char* env = std::getenv("TRELVISOR_FIXTURES"); env && *env) return env;
  return ProjectFixturesDir();
}

std::string ProjectFixturesDir() {
  // The captures sit in a "shared" folder beside the checkout; a checkout made as a git worktree
  // sits one level deeper, so look up the parents of the source folder for the first one.
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::path dir = fs::path(TRELVISOR_FIXTURES_DIR).parent_path().parent_path();
       !dir.empty(); dir = dir.parent_path()) {
    if (fs::is_directory(dir / "shared" / "fixtures", ec)) return (dir / "shared" / "fixtures").string();
    if (dir == dir.parent_path()) break;
  }
  return TRELVISOR_FIXTURES_DIR;
}

bool FixturesAreTheProjects() {
  // The variable may name the project's folder itself, by another path.
  std::error_code ec;
  return FixturesDir() == ProjectFixturesDir() ||
         std::filesystem::equivalent(FixturesDir(), ProjectFixturesDir(), ec);
}

std::optional<std::vector<uint8_t>> ReadFixture(const std::string& name) {
  std::ifstream in(FixturesDir() + "/" + name, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes;
}

std::vector<uint8_t> WithCrLf(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  out.reserve(bytes.size() + bytes.size() / 32);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out.push_back('\r');
    out.push_back(bytes[i]);
  }
  return out;
}

std::vector<std::string> ReadChkLines(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(FixturesDir() + "/" + name);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string BuildDir() { return TRELVISOR_BUILD_DIR; }

}  // namespace testutil
