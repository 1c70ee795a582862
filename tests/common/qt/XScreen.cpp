#include "XScreen.h"

#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <memory>

namespace testutil {
namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Owned(T* reply) {
  return Reply<T>(reply, &std::free);
}

// The colour channel of `pixel` that `mask` selects, scaled to 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  const uint32_t value = (pixel & mask) >> std::countr_zero(mask);
  const int bits = std::popcount(mask);
  return bits >= 8 ? value >> (bits - 8) : value << (8 - bits);
}

}  // namespace

XScreen::XScreen(const std::string& display) {
  int screenNumber = 0;
  connection_ = xcb_connect(display.c_str(), &screenNumber);
  if (xcb_connection_has_error(connection_)) {
    problem_ = "cannot connect to the X display " + display;
    return;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) {
    problem_ = "the X display " + display + " has no screen " + std::to_string(screenNumber);
    return;
  }
  const xcb_screen_t* screen = screens.data;
  root_ = screen->root;
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id != screen->root_visual) continue;
      masks_[0] = visuals.data->red_mask;
      masks_[1] = visuals.data->green_mask;
      masks_[2] = visuals.data->blue_mask;
    }
  }
  if (screen->root_depth != 24 || masks_[0] == 0) problem_ = "the screen is not of 24-bit true colour";
}

XScreen::~XScreen() {
  if (connection_) xcb_disconnect(connection_);
}

std::optional<XScreen::Point> XScreen::FindWindow(int width, int height) {
  if (!problem_.empty()) return std::nullopt;
  auto tree = Owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  if (!tree) return std::nullopt;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    auto attributes = Owned(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, children[i]), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    auto geometry = Owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, children[i]), nullptr));
    if (!geometry || geometry->width != width || geometry->height != height) continue;
    auto at = Owned(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, children[i], root_, 0, 0), nullptr));
    if (at) return Point{at->dst_x, at->dst_y};
  }
  return std::nullopt;
}

std::vector<uint32_t> XScreen::Pixels(int x, int y, int width, int height) {
  if (!problem_.empty()) return {};
  auto image = Owned(xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(x), static_cast<int16_t>(y),
                    static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
      nullptr));
  if (!image) return {};
  const uint8_t* data = xcb_get_image_data(image.get());
  const size_t length = static_cast<size_t>(xcb_get_image_data_length(image.get()));
  // A 24-bit screen keeps each pixel in 32 bits, rows unpadded beyond that.
  if (length != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return {};
  const bool lsbFirst = xcb_get_setup(connection_)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  std::vector<uint32_t> pixels;
  pixels.reserve(length / 4);
  for (size_t i = 0; i < length; i += 4) {
    const uint32_t pixel = lsbFirst ? (data[i] | data[i + 1] << 8 | data[i + 2] << 16 | uint32_t(data[i + 3]) << 24)
                                    : (uint32_t(data[i]) << 24 | data[i + 1] << 16 | data[i + 2] << 8 | data[i + 3]);
    pixels.push_back(Channel(pixel, masks_[0]) << 16 | Channel(pixel, masks_[1]) << 8 | Channel(pixel, masks_[2]));
  }
  return pixels;
}

}  // namespace testutil
