/*
 * Watches an X screen through its own xcb connection. The constructor connects, finds the chosen
 * screen's root and its visual's colour masks, asks for the root's substructure events and creates
 * a DAMAGE object over it. WaitForWindow and WaitForChange both go through WaitFor, which drains
 * queued events into mapped_ and damaged_ before polling the socket. An event taken during one
 * kind of wait is thus kept for the other. Pixels reads the root's image and converts it to
 * 0xRRGGBB with the masks. Once problem_ is set, every public call returns empty or false.
 */
#include "XScreen.h"

#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <memory>

namespace testutil {
namespace {

// xcb replies are allocated with malloc, so each is freed with std::free when it goes.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Owned(T* reply) {
  return Reply<T>(reply, &std::free);
}

// The colour channel of `pixel` that `mask` selects, scaled to 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  // A visual without that channel gives 0 here; otherwise countr_zero(0) would be 32, and shifting
  // a 32-bit value by 32 is undefined.
  if (mask == 0) return 0;
  const uint32_t value = (pixel & mask) >> std::countr_zero(mask);
  const int bits = std::popcount(mask);
  // Example: mask 0xF800 with pixel 0xFFFF gives 31 over 5 bits, scaled up by 3 to 248; an 8-bit
  // mask such as 0xFF0000 only shifts down.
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
  // screenNumber comes from the display string (":3.1" picks screen 1); running out of screens
  // leaves rem at 0.
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) {
    problem_ = "the X display " + display + " has no screen " + std::to_string(screenNumber);
    return;
  }
  const xcb_screen_t* screen = screens.data;
  root_ = screen->root;
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
      // Only the root's visual sets the masks; if it is not listed they stay zero, and the check
      // below refuses the screen.
      if (visuals.data->visual_id != screen->root_visual) continue;
      masks_[0] = visuals.data->red_mask;
      masks_[1] = visuals.data->green_mask;
      masks_[2] = visuals.data->blue_mask;
    }
  }
  if (screen->root_depth != 24 || masks_[0] == 0) {
    problem_ = "the screen is not of 24-bit true colour";
    return;
  }

  // Windows mapped on the screen, and every drawing on it (into any window: the root's damage
  // covers its children's).
  const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
  if (!damage || !damage->present) {
    problem_ = "the X display " + display + " has no DAMAGE extension";
    return;
  }
  auto version = Owned(xcb_damage_query_version_reply(
      connection_, xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
  if (!version) {
    problem_ = "the X display " + display + " did not answer for its DAMAGE extension";
    return;
  }
  // Extension events are numbered from the first_event the server assigns, so the notify code is
  // known only at run time.
  damageNotify_ = static_cast<uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
  damage_ = xcb_generate_id(connection_);
  // NON_EMPTY reports once, when the damage region becomes non-empty, and not again until it is
  // subtracted.
  xcb_damage_create(connection_, damage_, root_, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  xcb_flush(connection_);
}

XScreen::~XScreen() {
  if (connection_) xcb_disconnect(connection_);
}

std::optional<XScreen::Point> XScreen::FindWindow(int width, int height) {
  if (!problem_.empty()) return std::nullopt;
  auto tree = Owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
  if (!tree) return std::nullopt;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  // Children come in stacking order from bottom to top, so the lowest matching window is returned.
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

std::optional<XScreen::Point> XScreen::WaitForWindow(int width, int height, Deadline deadline) {
  if (!problem_.empty()) return std::nullopt;
  // Asked for at connect, so a window mapped before this look is found by it and one mapped after it
  // sends its event.
  for (;;) {
    // Cleared before the look: a map event arriving after the look sets it again, and the loop
    // looks once more.
    mapped_ = false;
    if (auto at = FindWindow(width, height)) return at;
    if (!WaitFor(mapped_, deadline)) return std::nullopt;
  }
}

bool XScreen::WaitForChange(Deadline deadline) {
  if (!problem_.empty() || !WaitFor(damaged_, deadline)) return false;
  // Taken: the next drawing reports again. Asked before any pixels are read, so the pixels read
  // next are at least as new as what was reported.
  damaged_ = false;
  xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
  xcb_flush(connection_);
  return true;
}

bool XScreen::WaitFor(const bool& seen, Deadline deadline) {
  for (;;) {
    // What the connection has read already comes first; only then is its socket waited on.
    while (auto event = Owned(xcb_poll_for_event(connection_))) {
      // The top bit marks events sent with SendEvent; masking it keeps those events too.
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_MAP_NOTIFY) mapped_ = true;
      if (type == damageNotify_) damaged_ = true;
    }
    if (seen) return true;
    if (xcb_connection_has_error(connection_)) return false;
    // Rounded up, so 0.4 ms left still polls for 1 ms instead of turning into a zero timeout that
    // spins.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
  }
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
    // Bytes are put together in the server's image byte order, whatever the host's own order is.
    const uint32_t pixel = lsbFirst ? (data[i] | data[i + 1] << 8 | data[i + 2] << 16 | uint32_t(data[i + 3]) << 24)
                                    : (uint32_t(data[i]) << 24 | data[i + 1] << 16 | data[i + 2] << 8 | data[i + 3]);
    pixels.push_back(Channel(pixel, masks_[0]) << 16 | Channel(pixel, masks_[1]) << 8 | Channel(pixel, masks_[2]));
  }
  return pixels;
}

}  // namespace testutil
