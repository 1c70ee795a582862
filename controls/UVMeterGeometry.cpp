/*
 * Works out the lit slice of the on picture and its place on the control by scaling the position's
 * distance from min over the span, using truncating integer division.
 */
#include "controls/UVMeterGeometry.h"

#include <algorithm>
#include <cstdint>

TMeterSlice MeterSlice(int position, int min, int max, TUVMeterOrientation orientation,
                       int pictureWidth, int pictureHeight, int width, int height) {
  // 64-bit so that no range or picture size can overflow the products.
  const std::int64_t span = std::max<std::int64_t>(std::int64_t{max} - min, 1);
  const std::int64_t f = std::clamp<std::int64_t>(std::int64_t{position} - min, 0, span);
  TMeterSlice s;
  s.Source = {0, 0, pictureWidth, pictureHeight};
  s.Dest = {0, 0, width, height};
  if (orientation == uoHorizontal) {
    // Horizontal example: position 42 of 0..60 on a 24-pixel width gives 24*42/60 = 16, so columns
    // 0 to 15 light.
    s.Source.Right = static_cast<int>(pictureWidth * f / span);
    s.Dest.Right = static_cast<int>(f * width / span);
  } else {
    s.Source.Top = static_cast<int>(pictureHeight - pictureHeight * f / span);
    s.Dest.Top = static_cast<int>(height - f * height / span);
  }
  return s;
}
