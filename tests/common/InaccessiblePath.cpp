/*
 * Makes a path unreadable with chmod 0. When it still opens (as it does for root), it also clears
 * the thread's effective DAC override and read-search capabilities. The destructor restores the
 * saved effective word and the saved mode, and Holds tests by opening the path again.
 */
#include "common/InaccessiblePath.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testutil {
namespace {

// Both capabilities are numbered below 32, so they lie in the low word, data[0].
constexpr uint32_t kOverrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The calling thread's capabilities (pid 0: this thread).
bool GetCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capset, &header, data) == 0;
}

bool Openable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

InaccessiblePath::InaccessiblePath(std::string path) : path_(std::move(path)) {
  struct stat st {};
  // If stat fails, mode_ stays 0 and the destructor leaves the mode at 000.
  if (::stat(path_.c_str(), &st) == 0) mode_ = st.st_mode & 07777;
  ::chmod(path_.c_str(), 0);
  if (!Openable(path_)) return;
  __user_cap_data_struct data[2]{};
  if (!GetCapabilities(data)) return;
  effective_ = data[0].effective;
  data[0].effective &= ~kOverrideBits;
  // Only a successful capset marks the capabilities for restoring in the destructor.
  capabilitiesDropped_ = SetCapabilities(data);
}

InaccessiblePath::~InaccessiblePath() {
  if (capabilitiesDropped_) {
    __user_cap_data_struct data[2]{};
    if (GetCapabilities(data)) {
      data[0].effective = effective_;
      SetCapabilities(data);
    }
  }
  ::chmod(path_.c_str(), mode_);
}

bool InaccessiblePath::Holds() const { return !Openable(path_); }

}  // namespace testutil
