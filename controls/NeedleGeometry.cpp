/*
 * Computes the needle triangle and the hub box from an angle, a needle length and the dial's size,
 * using the dial's own pi and rounding so every pixel matches.
 */
#include "controls/NeedleGeometry.h"

#include "platform/Format.h"

#include <cmath>

namespace {

// The dial's own angle conversion; a more exact pi moves some needle pixels.
double Radians(int degree) { return degree * 3.1415926 / 180; }

TNeedlePoint AtAngle(int degree, int length, TNeedlePoint center) {
  const double a = Radians(degree);
  // Sine gives x and negative cosine gives y, so 0 degrees points up and angles turn clockwise on
  // a y-down screen.
  return {static_cast<int>(Round(std::sin(a) * length + center.X)),
          static_cast<int>(Round(std::cos(a) * (-length) + center.Y))};
}

}  // namespace

TNeedleGeometry NeedleGeometry(int degree, int radius, int width, int height) {
  TNeedleGeometry g;
  g.Center = {width / 2, height / 2};
  g.Base1 = AtAngle(degree + 90, 3, g.Center);
  g.Base2 = AtAngle(degree - 90, 3, g.Center);
  g.Tip = AtAngle(degree, radius, g.Center);
  g.HubLeft = g.Center.X - 7;
  g.HubTop = g.Center.Y - 7;
  g.HubRight = g.Center.X + 7;
  g.HubBottom = g.Center.Y + 7;
  return g;
}
