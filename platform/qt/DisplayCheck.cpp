#include "platform/qt/DisplayCheck.h"

#include "platform/qt/PlatformPlugins.h"
#include "platform/qt/WaylandDisplay.h"
#include "platform/qt/XDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::string Value(const EnvironmentLookup& environment, const char* name) {
  const char* value = environment(name);
  return value ? value : "";
}

std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string Lower(std::string_view s) {
  std::string lower(s);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return lower;
}

// The platforms Qt will try, in order, by their names in lower case.
std::vector<std::string> Platforms(const EnvironmentLookup& environment) {
  std::vector<std::string> platforms;
  const std::string named = Value(environment, "QT_QPA_PLATFORM");
  std::string_view value = named;
  while (!value.empty()) {
    const size_t end = value.find(';');
    const std::string_view entry = value.substr(0, end);
    if (const std::string_view name = Trim(entry.substr(0, entry.find(':'))); !name.empty())
      platforms.push_back(Lower(name));
    if (end == std::string_view::npos) break;
    value.remove_prefix(end + 1);
  }
  if (!platforms.empty()) return platforms;
  if (environment("WAYLAND_DISPLAY") || Value(environment, "XDG_SESSION_TYPE") == "wayland")
    platforms.push_back("wayland");
  platforms.push_back("xcb");
  return platforms;
}

// A display name in quotes, control characters written as \xNN so that the message stays one line.
std::string Quoted(const std::string& name) {
  std::string quoted = "\"";
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      quoted += escaped;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

// "" when Qt can show windows on `platform`; otherwise why not.
std::string Problem(const std::string& platform, const EnvironmentLookup& environment, const DisplayProbes& probes) {
  if (platform == "xcb") {
    const std::string display = Value(environment, "DISPLAY");
    if (display.empty()) return "DISPLAY is not set";
    const std::string problem = probes.openX(display);
    return problem.empty() ? "" : "the X display " + Quoted(display) + " (DISPLAY) could not be opened: " + problem;
  }
  if (platform.rfind("wayland", 0) == 0) {
    const std::string display = Value(environment, "WAYLAND_DISPLAY");
    if (display.empty()) return "WAYLAND_DISPLAY is not set";
    const std::string named = "the Wayland display " + Quoted(display) + " (WAYLAND_DISPLAY)";
    if (!probes.hasPlugin(platform))
      return named + " cannot be used: Qt's platform plugin \"" + platform + "\" is not installed";
    const std::string problem = probes.openWayland(display, environment("XDG_RUNTIME_DIR"));
    return problem.empty() ? "" : named + " could not be opened: " + problem;
  }
  return "";
}

}  // namespace

DisplayProbes SystemDisplayProbes() {
  return {XDisplayProblem, PlatformPluginInstalled, WaylandDisplayProblem};
}

std::string NoDisplayMessage(std::string_view program, const EnvironmentLookup& environment,
                             const DisplayProbes& probes) {
  std::vector<std::string> problems;
  for (const std::string& platform : Platforms(environment)) {
    const std::string problem = Problem(platform, environment, probes);
    if (problem.empty()) return {};
    if (std::find(problems.begin(), problems.end(), problem) == problems.end()) problems.push_back(problem);
  }
  const std::string name(program.substr(program.find_last_of('/') + 1));
  const std::string howToRun =
      "Run it from a desktop session, or on a virtual display: xvfb-run " + std::string(program);
  if (Value(environment, "DISPLAY").empty() && Value(environment, "WAYLAND_DISPLAY").empty())
    return name + " cannot start: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set). " + howToRun;
  std::string why;
  for (const std::string& problem : problems) why += (why.empty() ? "" : "; ") + problem;
  return name + " cannot start: " + why + ". " + howToRun;
}

std::string NoDisplayMessage(std::string_view program) {
  return NoDisplayMessage(
      program, [](const char* name) -> const char* { return std::getenv(name); }, SystemDisplayProbes());
}
