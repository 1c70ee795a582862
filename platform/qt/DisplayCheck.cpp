#include "platform/qt/DisplayCheck.h"

#include <cstdlib>

namespace {

bool IsSet(const EnvironmentLookup& environment, const char* name) {
  const char* value = environment(name);
  return value != nullptr && *value != '\0';
}

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool NeedsDisplay(std::string_view platform) {
  return platform == "xcb" || platform.substr(0, 7) == "wayland";
}

// Whether every platform the value names needs a display (an empty value names the default, xcb).
bool OnlyDisplayPlatforms(std::string_view value) {
  while (true) {
    const size_t end = value.find(';');
    std::string_view entry = value.substr(0, end);
    entry = Trim(entry.substr(0, entry.find(':')));
    if (!entry.empty() && !NeedsDisplay(entry)) return false;
    if (end == std::string_view::npos) break;
    value.remove_prefix(end + 1);
  }
  return true;
}

}  // namespace

std::string NoDisplayMessage(std::string_view program, const EnvironmentLookup& environment) {
  const char* platform = environment("QT_QPA_PLATFORM");
  if (!OnlyDisplayPlatforms(platform ? platform : "")) return {};
  if (IsSet(environment, "DISPLAY") || IsSet(environment, "WAYLAND_DISPLAY")) return {};
  const std::string_view name = program.substr(program.find_last_of('/') + 1);
  return std::string(name) + " cannot start: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set). " +
         "Run it from a desktop session, or on a virtual display: xvfb-run " + std::string(program);
}

std::string NoDisplayMessage(std::string_view program) {
  return NoDisplayMessage(program, [](const char* name) -> const char* { return std::getenv(name); });
}
