// The check before the window system is started: which environments give no display to show a
// window on, what the program then says, and the probes that try a display as Qt will.
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/PlatformPlugins.h"
#include "platform/qt/WaylandDisplay.h"
#include "platform/qt/XDisplay.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/UnixSocket.h"
#include "common/XvfbServer.h"

namespace {

// Displays as the tests pretend them: the X displays ":0" and ":99" open, every other refuses; the
// Wayland display "wayland-0" in /run/user/1000 opens; Qt has the plugins of xcb and four platforms
// that need no display, and the Wayland plugins or not. Every display answers at once, so nothing is
// said to be waited for.
DisplayProbes FakeProbes(bool waylandPlugins) {
  return {[](const std::string& display) -> std::string { return display == ":0" || display == ":99" ? "" : "refused"; },
          [waylandPlugins] {
            std::vector<std::string> platforms{"linuxfb", "minimal", "offscreen", "vnc", "xcb"};
            if (waylandPlugins) platforms.insert(platforms.end(), {"wayland", "wayland-egl"});
            return platforms;
          },
          [](const std::string& display, const char* runtimeDir) -> std::string {
            return display == "wayland-0" && runtimeDir && std::string(runtimeDir) == "/run/user/1000" ? "" : "gone";
          },
          std::chrono::hours(24),
          [](const std::string& line) { ADD_FAILURE() << "said while every display answers at once: " << line; }};
}

// The check on an environment of the test's own.
std::string Check(std::map<std::string, const char*> env, const DisplayProbes& probes) {
  return NoDisplayMessage(
      "Trelvisor", "./Trelvisor",
      [&env](const char* name) -> const char* { return env.count(name) ? env[name] : nullptr; }, probes);
}

TEST(DisplayCheck, WhatQtWouldTryIsTriedAndEachDisplayThatFailsIsNamed) {
  constexpr const char* kNoDisplay = "(no display)";
  struct Case {
    const char* platform;  // QT_QPA_PLATFORM, nullptr = unset
    const char* display;
    const char* wayland;
    bool waylandPlugins;
    // nullptr: the program goes on; kNoDisplay: neither variable set; else what the line says between
    // "cannot start: " and ". Run it".
    const char* refusal;
    const char* session = nullptr;  // XDG_SESSION_TYPE
  };
  const std::string noPlugin = "the Wayland display \"wayland-0\" (WAYLAND_DISPLAY) cannot be used: "
                               "Qt's platform plugin \"wayland\" is not installed";
  const std::string both = noPlugin + "; DISPLAY is not set";
  const Case cases[] = {
      // Nothing set: the default platform is xcb.
      {nullptr, nullptr, nullptr, true, kNoDisplay},
      {"", nullptr, nullptr, true, kNoDisplay},
      {"xcb", nullptr, nullptr, true, kNoDisplay},
      {"wayland", nullptr, nullptr, true, kNoDisplay},
      {"wayland-egl", "", "", true, kNoDisplay},  // set but empty names no display
      {"wayland;xcb", nullptr, nullptr, true, kNoDisplay},
      {"xcb:nomitshm", nullptr, nullptr, true, kNoDisplay},
      // Displays that open.
      {nullptr, ":0", nullptr, false, nullptr},
      {"xcb", ":99", nullptr, false, nullptr},
      {"XCB", ":99", nullptr, false, nullptr},  // Qt reads the name in any case
      {"wayland", nullptr, "wayland-0", true, nullptr},
      {nullptr, nullptr, "wayland-0", true, nullptr},  // tried before xcb
      {nullptr, ":0", "wayland-0", false, nullptr},    // without its plugin, xcb is tried next
      {nullptr, ":999", "wayland-0", true, nullptr},
      // Platforms that need no display.
      {"offscreen", nullptr, nullptr, false, nullptr},
      {"minimal", ":999", nullptr, false, nullptr},
      {"vnc:size=800x600", nullptr, nullptr, false, nullptr},
      {"linuxfb", nullptr, nullptr, false, nullptr},
      {"wayland;offscreen", nullptr, nullptr, false, nullptr},  // the second one needs none
      {"xcb;offscreen", ":999", nullptr, false, nullptr},
      // Set, but they cannot be used.
      {nullptr, ":999", nullptr, true, "the X display \":999\" (DISPLAY) could not be opened: refused"},
      {"xcb", " ", nullptr, true, "the X display \" \" (DISPLAY) could not be opened: refused"},
      {nullptr, ":0\n", nullptr, true, "the X display \":0\\x0a\" (DISPLAY) could not be opened: refused"},
      {nullptr, nullptr, "wayland-0", false, both.c_str()},
      {"wayland", ":0", "wayland-0", false, noPlugin.c_str()},  // named alone: the X display is not tried
      {"wayland", nullptr, "wayland-1", true,
       "the Wayland display \"wayland-1\" (WAYLAND_DISPLAY) could not be opened: gone"},
      {"wayland;xcb", ":5", "wayland-1", true,
       "the Wayland display \"wayland-1\" (WAYLAND_DISPLAY) could not be opened: gone; "
       "the X display \":5\" (DISPLAY) could not be opened: refused"},
      {"wayland;wayland-egl", nullptr, "wayland-1", true,
       "the Wayland display \"wayland-1\" (WAYLAND_DISPLAY) could not be opened: gone"},  // said once
      // A Wayland session tries wayland first even without WAYLAND_DISPLAY.
      {nullptr, ":7", nullptr, true,
       "WAYLAND_DISPLAY is not set; the X display \":7\" (DISPLAY) could not be opened: refused", "wayland"},
  };
  for (const Case& c : cases) {
    std::map<std::string, const char*> env{{"QT_QPA_PLATFORM", c.platform},
                                           {"DISPLAY", c.display},
                                           {"WAYLAND_DISPLAY", c.wayland},
                                           {"XDG_SESSION_TYPE", c.session},
                                           {"XDG_RUNTIME_DIR", "/run/user/1000"}};
    const std::string message = Check(env, FakeProbes(c.waylandPlugins));
    SCOPED_TRACE(std::string(c.platform ? c.platform : "(unset)") + " DISPLAY " + (c.display ? c.display : "(unset)") +
                 " WAYLAND_DISPLAY " + (c.wayland ? c.wayland : "(unset)"));
    const std::string howToRun = ". Run it from a desktop session, or on a virtual display: xvfb-run ./Trelvisor";
    if (c.refusal == nullptr) {
      EXPECT_EQ(message, "");
    } else if (c.refusal == kNoDisplay) {
      EXPECT_EQ(message, "Trelvisor cannot start: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set)" +
                             howToRun);
    } else {
      EXPECT_EQ(message, "Trelvisor cannot start: " + std::string(c.refusal) + howToRun);
    }
  }
}

TEST(DisplayCheck, TheMessageIsOneLineNamingTheProgramAndHowToRunIt) {
  const std::string message = NoDisplayMessage("Pelmarine", "build/release/handheld/Pelmarine",
                                               [](const char*) -> const char* { return nullptr; }, FakeProbes(false));
  EXPECT_EQ(message,
            "Pelmarine cannot start: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set). "
            "Run it from a desktop session, or on a virtual display: xvfb-run build/release/handheld/Pelmarine");
}

// Qt would abort on a platform it has no plugin for, with advice that does not apply.
TEST(DisplayCheck, APlatformQtDoesNotHaveIsNamedWithTheOnesItHas) {
  const std::string has = "The platforms this Qt has: linuxfb, minimal, offscreen, vnc, xcb";
  const std::string howToRun = ". Run it from a desktop session, or on a virtual display: xvfb-run ./Trelvisor";
  struct Case {
    const char* platform;  // QT_QPA_PLATFORM
    const char* display;
    std::string message;  // "": the program goes on
  };
  const Case cases[] = {
      {"bogus", nullptr,
       "Trelvisor cannot start: Qt has no platform \"bogus\" (QT_QPA_PLATFORM). " + has +
           "; name one of them in QT_QPA_PLATFORM, or unset it."},
      {"Bogus:size=2", ":0",  // named as written; a display does not help
       "Trelvisor cannot start: Qt has no platform \"Bogus\" (QT_QPA_PLATFORM). " + has +
           "; name one of them in QT_QPA_PLATFORM, or unset it."},
      {"bogus;nope", nullptr,
       "Trelvisor cannot start: Qt has no platform \"bogus\" (QT_QPA_PLATFORM); Qt has no platform \"nope\" "
       "(QT_QPA_PLATFORM). " + has + "; name one of them in QT_QPA_PLATFORM, or unset it."},
      {"bogus;xcb", ":999",
       "Trelvisor cannot start: Qt has no platform \"bogus\" (QT_QPA_PLATFORM); the X display \":999\" (DISPLAY) "
       "could not be opened: refused. " + has + howToRun},
      {"bogus;xcb", nullptr,
       "Trelvisor cannot start: Qt has no platform \"bogus\" (QT_QPA_PLATFORM); DISPLAY is not set. " + has + howToRun},
      // Qt goes on to the next platform, which it has.
      {"bogus;xcb", ":0", ""},
      {"bogus;offscreen", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.platform) + " DISPLAY " + (c.display ? c.display : "(unset)"));
    EXPECT_EQ(Check({{"QT_QPA_PLATFORM", c.platform}, {"DISPLAY", c.display}}, FakeProbes(false)), c.message);
  }
}

// A display that takes the connection and does not answer (a stopped X server, a compositor whose
// queue is full) is named while the check waits for it; the verdict comes when it answers.
TEST(DisplayCheck, ADisplayThatDoesNotAnswerInTimeIsSaidToBeWaitedFor) {
  struct Case {
    const char* platform;
    const char* display;
    const char* wayland;
    const char* answer;  // what the display says in the end: "" it opens
    std::string waiting;
    std::string message;
  };
  const std::string xWaiting = "Trelvisor: waiting for the X display \":77\" (DISPLAY) to answer; Ctrl-C stops";
  const Case cases[] = {
      {"xcb", ":77", nullptr, "", xWaiting, ""},
      {nullptr, ":77", nullptr, "refused", xWaiting,
       "Trelvisor cannot start: the X display \":77\" (DISPLAY) could not be opened: refused. "
       "Run it from a desktop session, or on a virtual display: xvfb-run ./Trelvisor"},
      {"wayland", nullptr, "wayland-9", "",
       "Trelvisor: waiting for the Wayland display \"wayland-9\" (WAYLAND_DISPLAY) to answer; Ctrl-C stops", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waiting);
    std::mutex lock;  // guards said, which the check's own thread fills
    std::vector<std::string> said;
    std::promise<void> saidOnce;
    std::shared_future<void> spoken = saidOnce.get_future().share();
    // Each display answers only once it has been said to be waited for.
    DisplayProbes probes = FakeProbes(true);
    probes.openX = [&](const std::string&) -> std::string {
      spoken.wait();
      return c.answer;
    };
    probes.openWayland = [&](const std::string&, const char*) -> std::string {
      spoken.wait();
      return c.answer;
    };
    probes.patience = std::chrono::milliseconds(0);
    probes.waiting = [&](const std::string& line) {
      {
        const std::lock_guard<std::mutex> hold(lock);
        said.push_back(line);
      }
      saidOnce.set_value();
    };
    const std::string message = Check(
        {{"QT_QPA_PLATFORM", c.platform}, {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland},
         {"XDG_RUNTIME_DIR", "/run/user/1000"}},
        probes);
    EXPECT_EQ(message, c.message);
    const std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(said, std::vector<std::string>{c.waiting});
  }
}

// The X probe against a real X server, and against names that reach none.
TEST(DisplayCheck, AnXDisplayOpensOnlyWhereAnXServerTakesTheConnection) {
  const testutil::XvfbServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no X server for the test: " << server.Problem();
  EXPECT_EQ(XDisplayProblem(server.Display()), "");
  EXPECT_EQ(XDisplayProblem(server.Display() + ".0"), "");
  EXPECT_EQ(XDisplayProblem(server.Display() + ".5"), "its X server has no such screen");
  EXPECT_EQ(XDisplayProblem(" "), "that is not the name of a display");
  EXPECT_EQ(XDisplayProblem("no display"), "that is not the name of a display");
  // A display number with no server behind it.
  std::string unused = ":999";
  for (int n = 999; ::access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0; --n)
    unused = ":" + std::to_string(n - 1);
  EXPECT_EQ(XDisplayProblem(unused), "no X server answers there, or it refused this user");
}

TEST(DisplayCheck, AWaylandDisplayOpensOnlyWhereASocketListens) {
  const testutil::TempDir dir;
  const std::string socketPath = dir / "wayland-7";
  testutil::UnixSocket listener(socketPath, true);
  ASSERT_GE(listener.Fd(), 0) << listener.Error();

  const std::string runtime = dir.path().string();
  EXPECT_EQ(WaylandDisplayProblem("wayland-7", runtime.c_str()), "");
  EXPECT_EQ(WaylandDisplayProblem(socketPath, nullptr), "");  // a path needs no runtime folder
  EXPECT_EQ(WaylandDisplayProblem("wayland-8", runtime.c_str()), dir / "wayland-8" + ": No such file or directory");
  EXPECT_EQ(WaylandDisplayProblem("wayland-7", nullptr), "XDG_RUNTIME_DIR, the folder of its socket, is not set");
  EXPECT_EQ(WaylandDisplayProblem("wayland-7", ""), "XDG_RUNTIME_DIR, the folder of its socket, is not set");
  listener.Close();
  // Nobody listens any more: the socket file is left, and refuses.
  EXPECT_EQ(WaylandDisplayProblem("wayland-7", runtime.c_str()), socketPath + ": Connection refused");
}

TEST(DisplayCheck, ThePlatformPluginsAreReadFromQtsPluginFolder) {
  const std::vector<std::string> platforms = InstalledPlatforms();
  // Qt's base packages bring these two, whose plugins the tests and the programs use.
  EXPECT_NE(std::find(platforms.begin(), platforms.end(), "xcb"), platforms.end());
  EXPECT_NE(std::find(platforms.begin(), platforms.end(), "offscreen"), platforms.end());
  EXPECT_TRUE(std::is_sorted(platforms.begin(), platforms.end()));
  EXPECT_EQ(std::adjacent_find(platforms.begin(), platforms.end()), platforms.end()) << "a platform named twice";
}

}  // namespace
