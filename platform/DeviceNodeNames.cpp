#include "platform/DeviceNodeNames.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path WithoutTrailingSlash(fs::path p) {
  p = p.lexically_normal();
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
  return p;
}

}  // namespace

std::vector<std::string> DeviceNodeNames(const std::string& path, const std::string& devRoot) {
  std::vector<std::string> names;
  const fs::path dev = WithoutTrailingSlash(devRoot);
  std::error_code ec;
  const fs::path realDev = fs::canonical(dev, ec);
  auto note = [&](const fs::path& node) {
    if (node.parent_path() == dev || (!realDev.empty() && node.parent_path() == realDev))
      names.push_back(node.filename().string());
  };
  // The name itself, then every link on the way to the node; the hops are bounded, as the kernel
  // bounds them, so a loop of links ends.
  fs::path node = WithoutTrailingSlash(path);
  for (int hop = 0; hop < 40; ++hop) {
    note(node);
    if (!fs::is_symlink(node, ec)) break;
    const fs::path target = fs::read_symlink(node, ec);
    if (ec) break;
    node = WithoutTrailingSlash(target.is_absolute() ? target : node.parent_path() / target);
  }
  const fs::path real = fs::canonical(path, ec);
  if (!ec) note(real);
  return names;
}
