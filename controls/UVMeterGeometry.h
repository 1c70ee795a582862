#pragma once
// Which part of a bar meter lights: the slice of the "on" picture for a value, and where it goes on
// the control, filled from the bottom (vertical) or from the left (horizontal). Integer arithmetic
// with quotients truncated toward zero, so that a value lights whole rows and the same rows every
// time: Position 30 of 0..60 on a 74-pixel bar with a 74-pixel picture copies rows 37 to 73 of the
// picture onto rows 37 to 73.
enum TUVMeterOrientation { uoHorizontal, uoVertical };
enum TDrawType { dtStretch, dtCut };

// Left and top included, right and bottom excluded; empty when right <= left or bottom <= top.
struct TMeterRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const TMeterRect&) const = default;
};

struct TMeterSlice {
  TMeterRect Source;  // in the on picture
  TMeterRect Dest;    // in the control
};

// The value is taken within [min, max] even when the stored position lies outside it (after the
// range changed), so the slice never leaves the picture or the control. Requires max > min.
TMeterSlice MeterSlice(int position, int min, int max, TUVMeterOrientation orientation,
                       int pictureWidth, int pictureHeight, int width, int height);
