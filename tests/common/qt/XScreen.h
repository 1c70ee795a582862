#pragma once
// What an X server's screen shows, read by a test through its own connection: the top-level windows
// on it, and the colours of the screen's pixels (the root window's image: what a person sees, not
// what a program has drawn for itself).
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

  // Connects to `display` (":3"); Problem() says why not.
  explicit XScreen(const std::string& display);
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  const std::string& Problem() const { return problem_; }

  // Where on the screen a shown top-level window of that size stands, if there is one.
  std::optional<Point> FindWindow(int width, int height);

  // The screen's pixels in the rectangle, row by row, as 0xRRGGBB; empty when they cannot be read.
  std::vector<uint32_t> Pixels(int x, int y, int width, int height);

 private:
  xcb_connection_t* connection_ = nullptr;
  uint32_t root_ = 0;
  uint32_t masks_[3] = {};  // red, green, blue of the root's visual
  std::string problem_;
};

}  // namespace testutil
