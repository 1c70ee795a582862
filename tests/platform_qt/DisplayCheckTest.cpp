// The check before the window system is started: which environments have no display to show a
// window on, and what the program then says.
#include "platform/qt/DisplayCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(DisplayCheck, OnlyTheDisplayPlatformsWithoutADisplayAreRefused) {
  struct Case {
    const char* platform;  // QT_QPA_PLATFORM, nullptr = unset
    const char* display;
    const char* wayland;
    bool refused;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true},  // the default platform is xcb
      {"", nullptr, nullptr, true},
      {"xcb", nullptr, nullptr, true},
      {"wayland", nullptr, nullptr, true},
      {"wayland-egl", "", "", true},  // set but empty names no display
      {"wayland;xcb", nullptr, nullptr, true},
      {"xcb:nomitshm", nullptr, nullptr, true},
      {nullptr, ":0", nullptr, false},
      {"xcb", ":99", nullptr, false},
      {"wayland", nullptr, "wayland-0", false},
      {nullptr, nullptr, "wayland-0", false},
      {"offscreen", nullptr, nullptr, false},
      {"minimal", nullptr, nullptr, false},
      {"vnc:size=800x600", nullptr, nullptr, false},
      {"linuxfb", nullptr, nullptr, false},
      {"wayland;offscreen", nullptr, nullptr, false},  // the second one needs none
  };
  for (const Case& c : cases) {
    std::map<std::string, const char*> env{{"QT_QPA_PLATFORM", c.platform}, {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland}};
    const std::string message =
        NoDisplayMessage("./Trelvisor", [&env](const char* name) -> const char* { return env.count(name) ? env[name] : nullptr; });
    EXPECT_EQ(!message.empty(), c.refused) << (c.platform ? c.platform : "(unset)") << " DISPLAY "
                                           << (c.display ? c.display : "(unset)") << " WAYLAND_DISPLAY "
                                           << (c.wayland ? c.wayland : "(unset)") << ": " << message;
  }
}

TEST(DisplayCheck, TheMessageIsOneLineNamingTheProgramAndHowToRunIt) {
  const std::string message = NoDisplayMessage("build/release/handheld/Pelmarine", [](const char*) -> const char* { return nullptr; });
  EXPECT_EQ(message,
            "Pelmarine cannot start: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set). "
            "Run it from a desktop session, or on a virtual display: xvfb-run build/release/handheld/Pelmarine");
}

}  // namespace
