#pragma once
// Displays that are set but cannot be opened, as users meet them: a stale DISPLAY (a terminal
// multiplexer's, a dropped `ssh -X`), a host that is not there, a blank value, xcb named on its own,
// and a Wayland display with no Wayland plugin in Qt. Each program ends under each at once, with one
// line that names the display and says how to run it, and exit code 1; it writes no settings.
#include <string>

namespace testutil {

// Starts `program` ("desktop/Trelvisor") under each of them and checks that; `settingsFile` is the
// name of the settings file it would write beside itself.
void ExpectEachUnopenableDisplayRefused(const std::string& program, const std::string& settingsFile);

}  // namespace testutil
