#pragma once
// Whether a window can be shown at all. Qt aborts a program whose window-system plugin cannot reach
// a display, or that is asked for a platform it has no plugin for, with advice about reinstalling
// that does not apply; the programs ask this first and end with one line that says which display or
// platform could not be used and how to run them. The start scripts ask the same through their tool.
//
// Qt tries the platforms that QT_QPA_PLATFORM names, separated by ";", each possibly followed by ":"
// and its options, in turn, and uses the first that starts. Unset, it tries wayland first when
// WAYLAND_DISPLAY is set or XDG_SESSION_TYPE is "wayland", then xcb. Each needs its plugin. xcb
// needs an X server it may use (DISPLAY); the wayland ones need their plugin, which Qt's base
// packages lack, and a compositor (WAYLAND_DISPLAY, a socket in XDG_RUNTIME_DIR or a path). Any
// other platform (offscreen, minimal, vnc, eglfs, linuxfb ...) shows its windows without one.
//
// A display is tried, not only looked up: a stale DISPLAY (a terminal multiplexer's, a dropped
// `ssh -X`) or one whose server refuses the user (sudo without an X authority) is as good as none.
// One that takes the connection and does not answer (a stopped X server, a forwarded display whose
// far end hangs) is waited for as long as it takes, as every X client waits, and said to be waited
// for once it has kept the program a moment: the user then knows what holds it, and stops it with
// Ctrl-C.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The value of an environment variable, or nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// How the check tries what the environment names, and says that it waits; the tests give their own.
struct DisplayProbes {
  // "" when the X display of that name opens; otherwise why not, in a few words (XDisplay.h).
  std::function<std::string(const std::string& display)> openX;
  // The platforms Qt has plugins for, in lower case (PlatformPlugins.h).
  std::function<std::vector<std::string>()> platforms;
  // "" when the Wayland display of that name opens; otherwise why not (WaylandDisplay.h).
  std::function<std::string(const std::string& display, const char* runtimeDir)> openWayland;
  // A display that has not answered within `patience` is said to be waited for: `waiting` gets the
  // line (without its newline) on a thread of its own, while the probe goes on waiting.
  std::chrono::milliseconds patience{0};
  std::function<void(const std::string& line)> waiting;
};

// The probes that try this machine's displays and Qt's plugins, and say on standard error that they
// wait after two seconds.
DisplayProbes SystemDisplayProbes();

// "" when the program may go on; otherwise the line to print (without its newline): which display or
// platform could not be used, or that no display was found, and how to run it. `name` is the
// program's ("Trelvisor"), `command` what runs it (argv[0], or the script that starts it).
std::string NoDisplayMessage(std::string_view name, std::string_view command, const EnvironmentLookup& environment,
                             const DisplayProbes& probes);

// The same for this process's environment and this machine.
std::string NoDisplayMessage(std::string_view name, std::string_view command);
