#include "platform/PortNames.h"

#include "platform/PortList.h"
#include "platform/SystemConsole.h"
#include "platform/TtyDevice.h"
#include "platform/TtyKind.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

std::string NormalizeComName(std::string_view text) {
  if (!text.empty() && text.front() == '/') return std::string(text);
  std::string_view rest = text;
  if (rest.size() >= 3 && (rest[0] == 'C' || rest[0] == 'c') && (rest[1] == 'O' || rest[1] == 'o') &&
      (rest[2] == 'M' || rest[2] == 'm'))
    rest.remove_prefix(3);
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);  // from_chars takes only '-'
  long long n = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() || n < 1 || n > 256) n = 1;
  return "COM" + std::to_string(n);
}

std::string DevicePathFor(std::string_view name, std::string_view devRoot) {
  if (!name.empty() && name.front() == '/') return std::string(name);
  std::string com = NormalizeComName(name);
  int n = std::stoi(com.substr(3));
  return std::string(devRoot) + "/ttyS" + std::to_string(n - 1);
}

std::string PortLabel(std::string_view name) {
  if (name.empty() || name.front() != '/') return std::string(name.size() > 3 ? name.substr(3) : "");
  constexpr std::string_view dev = "/dev/";
  std::string_view below = name;
  if (below.substr(0, dev.size()) == dev && below.substr(dev.size(), 7) != "serial/") {
    below.remove_prefix(dev.size());
    return std::string(below);
  }
  auto slash = below.find_last_of('/');
  return std::string(below.substr(slash + 1));
}

bool SamePortDevice(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

namespace {

bool InGroup(gid_t gid) {
  if (getegid() == gid) return true;
  int n = getgroups(0, nullptr);
  std::vector<gid_t> groups(n > 0 ? n : 0);
  if (n > 0 && getgroups(n, groups.data()) == n)
    for (gid_t g : groups)
      if (g == gid) return true;
  return false;
}

// Why the device at path refuses the user, as far as its owner and mode tell; advice is given only
// where following it would help.
std::string AccessDeniedReason(const std::string& path) {
  const std::string denied = path + ": access denied";
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return denied;
  // A port is opened for reading and writing; a class of users without both cannot use it.
  const auto readWrite = [&st](mode_t r, mode_t w) { return (st.st_mode & r) && (st.st_mode & w); };
  const bool owner = readWrite(S_IRUSR, S_IWUSR), grouped = readWrite(S_IRGRP, S_IWGRP),
             others = readWrite(S_IROTH, S_IWOTH);
  if (!owner && !grouped && !others) return denied + "; the port's permissions allow no one to use it";
  if (grouped && !InGroup(st.st_gid)) {
    const group* gr = getgrgid(st.st_gid);
    const std::string name = gr ? gr->gr_name : std::to_string(st.st_gid);
    return denied + "; the user is not in the group '" + name + "' (add the user to it and log in again)";
  }
  return denied;
}

bool IsPseudoTerminal(const std::string& path) {
  struct stat node {};
  return ::stat(path.c_str(), &node) == 0 && TtyKindOf(node) == TtyKind::PseudoTerminal;
}

}  // namespace

std::string PortOpenFailureReason(const std::string& path, int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
      return path + ": there is no such serial port (is the receiver plugged in?)";
    case ENXIO:
      // The file is there; what it stands for is not (/dev/tty without a controlling terminal, a
      // socket, a device node whose hardware is gone).
      return path + ": the device file is there, but no device is behind it";
    case EACCES:
    case EPERM:
      return AccessDeniedReason(path);
    case EBUSY:
    case EWOULDBLOCK:
      // Only the lock is taken on a pseudo-terminal, and it goes with its holder. But another
      // program may have set the tty's exclusive flag there, which outlives that program for as
      // long as the other end stays open.
      if (IsPseudoTerminal(path))
        return path +
               ": the port is in use by another program, or one that ended without closing it left it locked;"
               " a pseudo-terminal stays locked until the program at its other end is restarted";
      return path + ": the port is in use by another program";
    case ENOTTY:
      return path + ": this is not a serial port";
    case EIO:
      return path + ": no serial port hardware answers here";
    default:
      return path + ": " + std::strerror(error);
  }
}

PortAvailability CheckPortAllowed(const std::string& path, std::string_view sysRootText, std::string_view devRootText) {
  const std::string sysRoot(sysRootText);
  const std::string devRoot(devRootText);
  PortAvailability result;
  if (IsSystemConsole(path, sysRoot, devRoot)) {
    result.error = EBUSY;
    result.reason = path + ": this port is the system console; it is not opened for a receiver";
    return result;
  }
  struct stat node {};
  const bool there = ::stat(path.c_str(), &node) == 0;
  const TtyKind kind = there ? TtyKindOf(node) : TtyKind::Unknown;
  if (kind == TtyKind::NotATerminal || kind == TtyKind::OtherTerminal) {
    result.error = ENOTTY;
  } else if (IsPortWithoutUart(path, sysRoot, devRoot)) {
    result.error = EIO;
  } else {
    result.available = true;
    return result;
  }
  result.reason = PortOpenFailureReason(path, result.error);
  return result;
}

bool PortPresent(const std::string& path, const std::string& sysRoot, const std::string& devRoot) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec) && CheckPortAllowed(path, sysRoot, devRoot).available;
}

PortAvailability CheckPortAvailable(std::string_view name, std::string_view devRoot, std::string_view sysRoot) {
  std::string path = DevicePathFor(name, devRoot);
  if (PortAvailability allowed = CheckPortAllowed(path, sysRoot, devRoot); !allowed.available) return allowed;
  PortAvailability result;
  TtyDevice device;
  int e = device.Open(path);
  if (e == 0) {
    // Placeholder UARTs (an 8250 entry with no chip behind it) open, but fail at the first question.
    size_t n = 0;
    e = device.InputPending(n);
    device.Close();
  }
  if (e == 0) {
    result.available = true;
    return result;
  }
  result.error = e;
  result.reason = PortOpenFailureReason(path, e);
  return result;
}

std::string PortLostReason(int error) {
  if (error == 0) error = EIO;
  // The system's own words, as the serial port's errors give them.
  const std::string system = std::generic_category().message(error);
  switch (error) {
    case EIO:
    case ENXIO:
    case ENODEV:
      return "The device hung up: it was unplugged, or its other end was closed (" + system + ").";
    default:
      return "The port could not be read (" + system + ").";
  }
}

std::string PortLostText(std::string_view port, std::string_view reason) {
  return "Lost the " + std::string(port) + " port!\n" + std::string(reason);
}
