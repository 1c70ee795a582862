#pragma once
// Makes a file or folder inaccessible to the calling thread, as another user's with mode 000 is: the
// mode becomes 000 and, where the thread could still open it (root opens anything), the thread gives
// up the two capabilities that let it pass over permissions. Both come back at the end. Capabilities
// belong to a thread, so only the test's own thread is affected.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace testutil {

class InaccessiblePath {
 public:
  explicit InaccessiblePath(std::string path);
  ~InaccessiblePath();
  InaccessiblePath(const InaccessiblePath&) = delete;
  InaccessiblePath& operator=(const InaccessiblePath&) = delete;

  // True when it cannot be opened for reading now (the test skips otherwise).
  bool Holds() const;

 private:
  std::string path_;
  mode_t mode_ = 0;
  bool capabilitiesDropped_ = false;
  uint32_t effective_ = 0;  // the low capability word as it was
};

}  // namespace testutil
