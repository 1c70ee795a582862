#include "platform/qt/DisplayCheck.h"

#include "platform/SlowCallNotice.h"
#include "platform/qt/PlatformPlugins.h"
#include "platform/qt/WaylandDisplay.h"
#include "platform/qt/XDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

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

// The platforms Qt will try, in order, by their names as written.
std::vector<std::string> PlatformsTried(const EnvironmentLookup& environment) {
  std::vector<std::string> platforms;
  const std::string named = Value(environment, "QT_QPA_PLATFORM");
  std::string_view value = named;
  while (!value.empty()) {
    const size_t end = value.find(';');
    const std::string_view entry = value.substr(0, end);
    if (const std::string_view name = Trim(entry.substr(0, entry.find(':'))); !name.empty())
      platforms.emplace_back(name);
    if (end == std::string_view::npos) break;
    value.remove_prefix(end + 1);
  }
  if (!platforms.empty()) return platforms;
  if (environment("WAYLAND_DISPLAY") || Value(environment, "XDG_SESSION_TYPE") == "wayland")
    platforms.push_back("wayland");
  platforms.push_back("xcb");
  return platforms;
}

// A display or platform name in quotes, control characters written as \xNN so that the message
// stays one line.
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

// One run of the check: what it has learnt of Qt's plugins, and what it needs to try a display.
class Trial {
 public:
  Trial(std::string_view name, const EnvironmentLookup& environment, const DisplayProbes& probes)
      : name_(name), environment_(environment), probes_(probes) {}

  // Whether Qt has a plugin for `platform` (any case).
  bool Installed(const std::string& platform) {
    const std::vector<std::string>& installed = Plugins();
    return std::find(installed.begin(), installed.end(), Lower(platform)) != installed.end();
  }

  // The platforms Qt has plugins for.
  const std::vector<std::string>& Plugins() {
    if (!installed_) installed_ = probes_.platforms();
    return *installed_;
  }

  // "" when Qt can show windows on `platform` (one it has a plugin for, or a wayland one); otherwise
  // why not.
  std::string DisplayProblem(const std::string& platform) {
    const std::string key = Lower(platform);
    if (key == "xcb") {
      const std::string display = Value(environment_, "DISPLAY");
      if (display.empty()) return "DISPLAY is not set";
      const std::string named = "the X display " + Quoted(display) + " (DISPLAY)";
      const std::string problem = Ask(named, [&] { return probes_.openX(display); });
      return problem.empty() ? "" : named + " could not be opened: " + problem;
    }
    if (key.rfind("wayland", 0) == 0) {
      const std::string display = Value(environment_, "WAYLAND_DISPLAY");
      if (display.empty()) return "WAYLAND_DISPLAY is not set";
      const std::string named = "the Wayland display " + Quoted(display) + " (WAYLAND_DISPLAY)";
      if (!Installed(key)) return named + " cannot be used: Qt's platform plugin \"" + key + "\" is not installed";
      const char* runtimeDir = environment_("XDG_RUNTIME_DIR");
      const std::string problem = Ask(named, [&] { return probes_.openWayland(display, runtimeDir); });
      return problem.empty() ? "" : named + " could not be opened: " + problem;
    }
    return "";
  }

 private:
  // Runs `probe`, which tries the display `named`, and says that it waits when the display takes
  // longer than the probes' patience to answer.
  std::string Ask(const std::string& named, const std::function<std::string()>& probe) {
    if (!probes_.waiting) return probe();
    const std::string line = name_ + ": waiting for " + named + " to answer; Ctrl-C stops";
    const SlowCallNotice notice(probes_.patience, [this, line] { probes_.waiting(line); });
    return probe();
  }

  const std::string name_;
  const EnvironmentLookup& environment_;
  const DisplayProbes& probes_;
  std::optional<std::vector<std::string>> installed_;  // read when first needed
};

}  // namespace

DisplayProbes SystemDisplayProbes() {
  return {XDisplayProblem, InstalledPlatforms, WaylandDisplayProblem, std::chrono::seconds(2),
          [](const std::string& line) { std::cerr << line << "\n"; }};
}

std::string NoDisplayMessage(std::string_view name, std::string_view command, const EnvironmentLookup& environment,
                             const DisplayProbes& probes) {
  Trial trial(name, environment, probes);
  std::vector<std::string> problems;
  size_t unknownPlatforms = 0;  // of the problems, those of platforms Qt has no plugin for
  for (const std::string& platform : PlatformsTried(environment)) {
    // A wayland platform without its plugin is said with the display it was to use: Qt knows it,
    // and only its package is missing.
    const bool installed = Lower(platform).rfind("wayland", 0) == 0 || trial.Installed(platform);
    const std::string problem =
        installed ? trial.DisplayProblem(platform) : "Qt has no platform " + Quoted(platform) + " (QT_QPA_PLATFORM)";
    if (problem.empty()) return {};
    if (std::find(problems.begin(), problems.end(), problem) != problems.end()) continue;
    problems.push_back(problem);
    if (!installed) ++unknownPlatforms;
  }
  const std::string start = std::string(name) + " cannot start: ";
  const std::string howToRun =
      "Run it from a desktop session, or on a virtual display: xvfb-run " + std::string(command);
  if (unknownPlatforms == 0 && Value(environment, "DISPLAY").empty() && Value(environment, "WAYLAND_DISPLAY").empty())
    return start + "no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set). " + howToRun;
  std::string why;
  for (const std::string& problem : problems) why += (why.empty() ? "" : "; ") + problem;
  if (unknownPlatforms == 0) return start + why + ". " + howToRun;
  std::string installed;
  for (const std::string& platform : trial.Plugins()) installed += (installed.empty() ? "" : ", ") + platform;
  why += ". The platforms this Qt has: " + (installed.empty() ? std::string("none") : installed);
  // None of the platforms named was short of a display: a display would not help.
  if (unknownPlatforms == problems.size()) return start + why + "; name one of them in QT_QPA_PLATFORM, or unset it.";
  return start + why + ". " + howToRun;
}

std::string NoDisplayMessage(std::string_view name, std::string_view command) {
  return NoDisplayMessage(
      name, command, [](const char* name) -> const char* { return std::getenv(name); }, SystemDisplayProbes());
}
