#pragma once
// Whether a window can be shown at all. Qt aborts a program whose window-system plugin finds no
// display, with advice about reinstalling; the programs ask this first and end with one line that
// says what is missing and how to run them.
//
// The plugins that need a display are xcb (an X server, DISPLAY) and the wayland ones (a compositor,
// WAYLAND_DISPLAY); QT_QPA_PLATFORM unset means xcb. Any other platform (offscreen, minimal, vnc,
// eglfs, linuxfb ...) shows its windows without one. QT_QPA_PLATFORM may name several platforms,
// separated by ";", to be tried in turn, each possibly followed by ":" and its options.
#include <functional>
#include <string>
#include <string_view>

// The value of an environment variable, or nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// "" when the program may go on; otherwise the line to print (without its newline): that no display
// was found and how to run `program` (the command as it was started, argv[0]).
std::string NoDisplayMessage(std::string_view program, const EnvironmentLookup& environment);

// The same for this process's environment.
std::string NoDisplayMessage(std::string_view program);
