#pragma once
// Which nodes of the device folder a path leads to. A port may be named directly (/dev/ttyS0), through
// the links udev makes (/dev/serial/by-id/... -> ../../ttyS0), or through a link of the user's own; the
// rules that judge a port by its kernel name (the system console, a serial port without a chip) must
// see every one of these names.
#include <string>
#include <vector>

// The names of the nodes of `devRoot` that `path` is or leads to: the path itself when it lies in
// `devRoot`, each link on the way that lies there, and the file it finally names. Looks at the names
// and links only, opens nothing; a path that leads nowhere gives the names seen on the way.
std::vector<std::string> DeviceNodeNames(const std::string& path, const std::string& devRoot = "/dev");
