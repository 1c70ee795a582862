#pragma once
// Displays that are set but cannot be opened, as users meet them: a stale DISPLAY (a terminal
// multiplexer's, a dropped `ssh -X`), a host that is not there, a blank value, xcb named on its own,
// a Wayland display with no Wayland plugin in Qt, and a platform Qt does not have. Each program ends
// under each at once, with one line that names the display or platform and says how to run it, and
// exit code 1; it writes no settings.
#include <string>

namespace testutil {

// Starts `program` ("desktop/Trelvisor") under each of them and checks that; `settingsFile` is the
// name of the settings file it would write beside itself.
void ExpectEachUnopenableDisplayRefused(const std::string& program, const std::string& settingsFile);

// Starts `program` on an X display that takes the connection and never answers (SilentXDisplay.h),
// as a user starts it: it says within seconds that it waits for that display, naming it, and SIGINT
// (Ctrl-C) ends it at once, as does SIGTERM; it writes nothing. Skips the test where no display
// number can be had.
void ExpectASilentDisplayWaitedForUntilASignalEndsIt(const std::string& program, const std::string& settingsFile);

}  // namespace testutil
