#include "platform/qt/WaylandDisplay.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string WaylandDisplayProblem(const std::string& name, const char* runtimeDir) {
  std::string path = name;
  if (name.empty() || name[0] != '/') {
    if (!runtimeDir || !*runtimeDir) return "XDG_RUNTIME_DIR, the folder of its socket, is not set";
    path = std::string(runtimeDir) + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return path + " is too long for a socket's name";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::strerror(errno);
  int result = 0;
  do {
    result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  const int error = result == 0 ? 0 : errno;
  ::close(fd);
  if (error == 0) return "";
  return path + ": " + std::strerror(error);
}
