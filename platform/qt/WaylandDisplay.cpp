/*
 * Builds the socket path from a WAYLAND_DISPLAY value and XDG_RUNTIME_DIR, then connects a Unix
 * stream socket to it. When the path or the connection fails, the returned text says why.
 */
#include "platform/qt/WaylandDisplay.h"

#include "platform/FileDescriptor.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

std::string WaylandDisplayProblem(const std::string& name, const char* runtimeDir) {
  std::string path = name;
  if (name.empty() || name[0] != '/') {
    if (!runtimeDir || !*runtimeDir) return "XDG_RUNTIME_DIR, the folder of its socket, is not set";
    // For example, "wayland-0" in "/run/user/1000" gives "/run/user/1000/wayland-0".
    path = std::string(runtimeDir) + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The test uses ">=" so that the terminating NUL copied below still fits.
  if (path.size() >= sizeof address.sun_path) return path + " is too long for a socket's name";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return std::strerror(errno);
  int result = 0;
  // A connect interrupted by a signal is retried.
  do {
    result = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return "";
  const int error = errno;
  return path + ": " + std::strerror(error);
}
