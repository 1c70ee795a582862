#pragma once
// Tries an X display as Qt's xcb platform will: connects, with the user's X authority, and closes
// again.
#include <string>

// "" when the X display `name` (a DISPLAY value: ":0", "host:10.0") accepts a connection from this
// user; otherwise why not, in a few words.
std::string XDisplayProblem(const std::string& name);
