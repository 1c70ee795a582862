/*
 * Reads the console names the kernel lists under sysfs, then checks whether any device-node name
 * of a path is console or one of them.
 */
#include "platform/SystemConsole.h"

#include <filesystem>
#include <fstream>

#include "platform/DeviceNodeNames.h"

namespace fs = std::filesystem;

std::set<std::string> SystemConsoleNames(const std::string& sysRoot) {
  std::set<std::string> names;
  std::ifstream in(fs::path(sysRoot) / "class/tty/console/active");
  std::string word;
  while (in >> word) names.insert(word);
  return names;
}

bool IsSystemConsole(const std::string& path, const std::string& sysRoot, const std::string& devRoot) {
  const std::set<std::string> consoles = SystemConsoleNames(sysRoot);
  for (const std::string& name : DeviceNodeNames(path, devRoot))
    if (name == "console" || consoles.count(name) > 0) return true;
  return false;
}
