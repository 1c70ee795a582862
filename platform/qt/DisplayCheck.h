#pragma once
// Whether a window can be shown at all. Qt aborts a program whose window-system plugin cannot reach
// a display, with advice about reinstalling that does not apply; the programs ask this first and end
// with one line that says which display could not be used and how to run them.
//
// Qt tries the platforms that QT_QPA_PLATFORM names, separated by ";", each possibly followed by ":"
// and its options, in turn, and uses the first that starts. Unset, it tries wayland first when
// WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is "wayland", then xcb. xcb needs an X server it may
// use (DISPLAY); the wayland ones need their plugin, which Qt's base packages lack, and a compositor
// (WAYLAND_DISPLAY, a socket in XDG_RUNTIME_DIR or a path). Any other platform (offscreen, minimal,
// vnc, eglfs, linuxfb ...) shows its windows without one.
//
// A display is tried, not only looked up: a stale DISPLAY (a terminal multiplexer's, a dropped
// `ssh -X`) or one whose server refuses the user (sudo without an X authority) is as good as none.
#include <functional>
#include <string>
#include <string_view>

// The value of an environment variable, or nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// How the check tries what the environment names; the tests give their own.
struct DisplayProbes {
  // "" when the X display of that name opens; otherwise why not, in a few words (XDisplay.h).
  std::function<std::string(const std::string& display)> openX;
  // Whether Qt has a platform plugin of that name ("wayland", "wayland-egl"; PlatformPlugins.h).
  std::function<bool(const std::string& platform)> hasPlugin;
  // "" when the Wayland display of that name opens; otherwise why not (WaylandDisplay.h).
  std::function<std::string(const std::string& display, const char* runtimeDir)> openWayland;
};

// The probes that try this machine's displays and Qt's plugins.
DisplayProbes SystemDisplayProbes();

// "" when the program may go on; otherwise the line to print (without its newline): which display
// could not be used, or that none was found, and how to run `program` (the command as it was started,
// argv[0]).
std::string NoDisplayMessage(std::string_view program, const EnvironmentLookup& environment,
                             const DisplayProbes& probes);

// The same for this process's environment and this machine.
std::string NoDisplayMessage(std::string_view program);
