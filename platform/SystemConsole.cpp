#include "platform/SystemConsole.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::set<std::string> SystemConsoleNames(const std::string& sysRoot) {
  std::set<std::string> names;
  std::ifstream in(fs::path(sysRoot) / "class/tty/console/active");
  std::string word;
  while (in >> word) names.insert(word);
  return names;
}

namespace {

fs::path WithoutTrailingSlash(fs::path p) {
  p = p.lexically_normal();
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
  return p;
}

}  // namespace

bool IsSystemConsole(const std::string& path, const std::string& sysRoot, const std::string& devRoot) {
  const std::set<std::string> names = SystemConsoleNames(sysRoot);
  const fs::path dev = WithoutTrailingSlash(devRoot);
  std::error_code ec;
  const fs::path realDev = fs::canonical(dev, ec);
  auto isConsoleNode = [&](const fs::path& node) {
    if (node.parent_path() != dev && (realDev.empty() || node.parent_path() != realDev)) return false;
    const std::string name = node.filename().string();
    return name == "console" || names.count(name) > 0;
  };
  // The name itself, then every link on the way to the node (/dev/serial/by-id/... -> ../../ttyS0).
  fs::path node = WithoutTrailingSlash(path);
  for (int hop = 0; hop < 40; ++hop) {
    if (isConsoleNode(node)) return true;
    if (!fs::is_symlink(node, ec)) break;
    const fs::path target = fs::read_symlink(node, ec);
    if (ec) break;
    node = WithoutTrailingSlash(target.is_absolute() ? target : node.parent_path() / target);
  }
  const fs::path real = fs::canonical(path, ec);
  return !ec && isConsoleNode(real);
}
