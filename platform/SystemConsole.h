#pragma once
// The kernel's console: the ttys it writes its messages to, and where a user may be logged in
// (a serial console on ttyS0 is common on servers and small boards). A receiver's line settings and
// commands must never go there, so both programs leave these ports out and refuse to open them.
//
// <sys>/class/tty/console/active names them, separated by blanks ("tty0 ttyS0"). The roots are
// parameters so that tests can point them at trees they build.
#include <set>
#include <string>

// The names in <sys>/class/tty/console/active; empty when it cannot be read.
std::set<std::string> SystemConsoleNames(const std::string& sysRoot = "/sys");

// Whether `path` is a console: <dev>/console, or a node of <dev> whose name the kernel lists, named
// directly (<dev>/ttyS0) or through a link that leads there (<dev>/serial/by-id/...). Opens nothing.
bool IsSystemConsole(const std::string& path, const std::string& sysRoot = "/sys",
                     const std::string& devRoot = "/dev");
