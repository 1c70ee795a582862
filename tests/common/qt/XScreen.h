#pragma once
// What an X server's screen shows, read by a test through its own connection: the top-level windows
// on it, and the colours of the screen's pixels (the root window's image: what a person sees, not
// what a program has drawn for itself). The server tells the connection when a window is mapped or
// the screen changes, so a test waits for those signs instead of looking again and again.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace testutil {

class XScreen {
 public:
  struct Point {
    int x;
    int y;
  };
  using Deadline = std::chrono::steady_clock::time_point;

  // Connects to `display` (":3") and asks to hear of windows mapped and of every change of the
  // screen's pixels (the DAMAGE extension); Problem() says why not.
  explicit XScreen(const std::string& display);
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  const std::string& Problem() const { return problem_; }

  // Where on the screen a shown top-level window of that size stands, waiting until one is shown;
  // empty when `deadline` came first.
  std::optional<Point> WaitForWindow(int width, int height, Deadline deadline);

  // Until some pixels of the screen changed since the last call (or since the connection was made);
  // false when `deadline` came first. Pixels read after it returns are at least that new, and a
  // change after it returns makes the next call return: no change goes unheard.
  bool WaitForChange(Deadline deadline);

  // The screen's pixels in the rectangle, row by row, as 0xRRGGBB; empty when they cannot be read.
  std::vector<uint32_t> Pixels(int x, int y, int width, int height);

 private:
  // Where a shown top-level window of that size stands now, if there is one.
  std::optional<Point> FindWindow(int width, int height);
  // Takes the events that came and waits for more until `seen` (mapped_ or damaged_) is set;
  // false when `deadline` came first. Every event is noted, whichever flag the caller waits on.
  bool WaitFor(const bool& seen, Deadline deadline);

  xcb_connection_t* connection_ = nullptr;
  uint32_t root_ = 0;
  uint32_t damage_ = 0;       // the screen's changes, reported once until taken
  uint8_t damageNotify_ = 0;  // the event that reports them
  bool mapped_ = false;       // a window was mapped since the last look for one
  bool damaged_ = false;      // the screen changed since its change was last taken
  uint32_t masks_[3] = {};  // red, green, blue of the root's visual
  std::string problem_;
};

}  // namespace testutil
