#include "UnopenableDisplays.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "ProgramProcess.h"
#include "SilentXDisplay.h"
#include "TempDir.h"

namespace testutil {

void ExpectEachUnopenableDisplayRefused(const std::string& program, const std::string& settingsFile) {
  struct Case {
    std::string platform;  // QT_QPA_PLATFORM; "" leaves it unset
    std::vector<std::string> environment;
    std::string named;  // how the line names the display or platform
    // How the line ends, when not with how to run it on a virtual display.
    std::string ending = "";
  };
  const Case cases[] = {
      {"", {"DISPLAY=:999"}, "\":999\" (DISPLAY)"},
      {"", {"DISPLAY=nohost:0"}, "\"nohost:0\" (DISPLAY)"},
      {"", {"DISPLAY= "}, "\" \" (DISPLAY)"},
      {"xcb", {"DISPLAY=:999"}, "\":999\" (DISPLAY)"},
      // Qt tries wayland first, then xcb, which has no DISPLAY.
      {"", {"WAYLAND_DISPLAY=wayland-0"}, "\"wayland-0\" (WAYLAND_DISPLAY)"},
      {"wayland", {"WAYLAND_DISPLAY=wayland-0"}, "\"wayland-0\" (WAYLAND_DISPLAY)"},
      // A platform this Qt has no plugin for: its list of those it has names the two the tests use.
      {"bogus", {"DISPLAY=:999"}, "Qt has no platform \"bogus\" (QT_QPA_PLATFORM). The platforms this Qt has: ",
       "; name one of them in QT_QPA_PLATFORM, or unset it.\n"},
      {"bogus;xcb", {"DISPLAY=:999"}, "Qt has no platform \"bogus\" (QT_QPA_PLATFORM); the X display \":999\""},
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
    const std::string howToRun =
        "Run it from a desktop session, or on a virtual display: xvfb-run " + (dir.path() / name).string() + "\n";
    const std::string ending = c.ending.empty() ? howToRun : c.ending;
    EXPECT_TRUE(error.size() >= ending.size() && error.compare(error.size() - ending.size(), ending.size(), ending) == 0)
        << error;
    if (c.platform.rfind("bogus", 0) == 0) {
      EXPECT_NE(error.find("offscreen"), std::string::npos) << error;
      EXPECT_NE(error.find("xcb"), std::string::npos) << error;
    }
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / settingsFile));
  }
}

void ExpectASilentDisplayWaitedForUntilASignalEndsIt(const std::string& program, const std::string& settingsFile) {
  const SilentXDisplay display;
  if (display.Display().empty()) GTEST_SKIP() << "no display number for a silent display: " << display.Problem();
  struct Case {
    std::string platform;  // QT_QPA_PLATFORM; "" leaves it unset
    int signal;
  };
  const Case cases[] = {{"", SIGINT}, {"xcb", SIGTERM}};
  const std::string name = std::filesystem::path(program).filename();
  const std::string waiting =
      name + ": waiting for the X display \"" + display.Display() + "\" (DISPLAY) to answer; Ctrl-C stops\n";
  for (const Case& c : cases) {
    SCOPED_TRACE("QT_QPA_PLATFORM=" + c.platform + ", signal " + std::to_string(c.signal));
    TempDir dir;
    ProgramProcess started(program, dir.path(),
                           {.platform = c.platform,
                            .environment = {"DISPLAY=" + display.Display()},
                            .terminationSignalsBlocked = false});
    // Said after two seconds of waiting; generous for a busy machine.
    ASSERT_TRUE(started.WaitForStandardError(waiting, std::chrono::seconds(60))) << started.StandardError();
    // Ended by the signal itself, as any program is that nothing holds open.
    EXPECT_EQ(started.Terminate(std::chrono::seconds(3), c.signal), 128 + c.signal) << started.StandardError();
    EXPECT_EQ(started.StandardError(), waiting);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / settingsFile));
  }
}

}  // namespace testutil
