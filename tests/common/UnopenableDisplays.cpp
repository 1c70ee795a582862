#include "UnopenableDisplays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "ProgramProcess.h"
#include "TempDir.h"

namespace testutil {

void ExpectEachUnopenableDisplayRefused(const std::string& program, const std::string& settingsFile) {
  struct Case {
    std::string platform;  // QT_QPA_PLATFORM; "" leaves it unset
    std::vector<std::string> environment;
    std::string named;  // how the line names the display
  };
  const Case cases[] = {
      {"", {"DISPLAY=:999"}, "\":999\" (DISPLAY)"},
      {"", {"DISPLAY=nohost:0"}, "\"nohost:0\" (DISPLAY)"},
      {"", {"DISPLAY= "}, "\" \" (DISPLAY)"},
      {"xcb", {"DISPLAY=:999"}, "\":999\" (DISPLAY)"},
      // Qt tries wayland first, then xcb, which has no DISPLAY.
      {"", {"WAYLAND_DISPLAY=wayland-0"}, "\"wayland-0\" (WAYLAND_DISPLAY)"},
      {"wayland", {"WAYLAND_DISPLAY=wayland-0"}, "\"wayland-0\" (WAYLAND_DISPLAY)"},
  };
  const std::string name = std::filesystem::path(program).filename();
  for (const Case& c : cases) {
    SCOPED_TRACE("QT_QPA_PLATFORM=" + c.platform + " " + c.environment.front());
    TempDir dir;
    ProgramProcess started(program, dir.path(), {.platform = c.platform, .environment = c.environment});
    EXPECT_EQ(started.WaitExit(std::chrono::seconds(30)), 1);
    const std::string error = started.StandardError();
    EXPECT_EQ(error.rfind(name + " cannot start: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    const std::string howToRun = "Run it from a desktop session, or on a virtual display: xvfb-run " +
                                 (dir.path() / name).string() + "\n";
    EXPECT_TRUE(error.size() >= howToRun.size() && error.compare(error.size() - howToRun.size(), howToRun.size(), howToRun) == 0)
        << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / settingsFile));
  }
}

}  // namespace testutil
