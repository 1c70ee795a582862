#pragma once
// Whether a program has the simulated port open: an inotify watch on the pty's slave device counts
// the opens and closes of it by anyone (through a link too) after the simulator's own open. Needed
// because the simulator keeps the slave open itself, so the master never shows a hang-up, and because
// a receiver's output goes nowhere while the port is closed.
#include <string>

class OpenWatch {
 public:
  // Watches `slavePath`; throws std::runtime_error when no watch can be set.
  explicit OpenWatch(const std::string& slavePath);
  ~OpenWatch();
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // Readable when opens or closes are waiting to be taken by Update.
  int Fd() const { return fd_; }
  // Takes the waiting opens and closes.
  void Update();

  bool IsOpen() const { return opens_ > 0; }
  // Whether the port was open at any moment since the last call (and resets that memory).
  bool TakeWasOpen();

 private:
  int fd_ = -1;
  long opens_ = 0;
  bool wasOpen_ = false;
};
