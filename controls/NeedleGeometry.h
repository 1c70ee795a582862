#pragma once
// Where a dial needle stands: a triangle from a 6-pixel base through the dial's centre to a tip
// `radius` pixels away, at `degree` clockwise from 12 o'clock, and the 14-pixel hub around the
// centre. Rounding is halves to even, as everywhere on the desktop, and the angle uses 3.1415926
// for pi; together they fix every pixel of the needle (Degree -60 on a 164 x 164 dial: base
// (83,79), (80,85), tip (30,52)).
struct TNeedlePoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TNeedlePoint&) const = default;
};

struct TNeedleGeometry {
  TNeedlePoint Center;  // width div 2, height div 2
  TNeedlePoint Base1;   // the base corner at degree + 90
  TNeedlePoint Base2;   // the base corner at degree - 90
  TNeedlePoint Tip;
  // The hub's box, left/top included, right/bottom excluded: (cx - 7, cy - 7) to (cx + 7, cy + 7).
  int HubLeft = 0, HubTop = 0, HubRight = 0, HubBottom = 0;
};

TNeedleGeometry NeedleGeometry(int degree, int radius, int width, int height);
