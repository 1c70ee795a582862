#pragma once
// Notices serial ports coming and going between two looks at the machine's port list (in place of
// the system's device broadcasts): the window shows a plugged-in port by name and disconnects when
// the port it uses goes away.
#include <set>
#include <string>
#include <vector>

namespace handheld {

class PortWatch {
 public:
  struct Change {
    std::vector<std::string> arrived;
    std::vector<std::string> removed;
  };

  // The ports present now, by device name ("ttyUSB0"). The first call only learns them.
  Change Update(const std::vector<std::string>& present);

 private:
  bool started_ = false;
  std::set<std::string> known_;
};

}  // namespace handheld
