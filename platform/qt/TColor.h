#pragma once
// Colours as the desktop program stores them: a TColor is $00BBGGRR, red in the low byte, so
// $8080FF is a light red (255, 128, 128), not a blue. Only the Qt widgets turn them into QColor.
#include <cstdint>

class QColor;

using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clTeal = 0x808000;

// Builds a TColor from its red, green and blue parts.
constexpr TColor RGBToTColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

// The opaque QColor of a TColor; the top byte is not a colour part and is ignored.
QColor TColorToQColor(TColor color);
