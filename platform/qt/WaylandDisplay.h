#pragma once
// Tries a Wayland display as Qt's wayland platforms will: connects to the compositor's socket and
// closes again.
#include <string>

// "" when the compositor's socket `name` (a WAYLAND_DISPLAY value: a socket name in `runtimeDir`,
// XDG_RUNTIME_DIR, or a path beginning with "/") takes a connection; otherwise why not.
// `runtimeDir` may be nullptr (XDG_RUNTIME_DIR unset).
std::string WaylandDisplayProblem(const std::string& name, const char* runtimeDir);
