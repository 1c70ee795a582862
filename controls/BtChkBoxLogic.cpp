/*
 * Holds the widget-free rules of the bitmap check box, which TBitCheckBox calls to toggle its
 * state, size its glyphs and place its parts.
 */
#include "controls/BtChkBoxLogic.h"

#include <algorithm>

TCheckBoxState NextCheckState(TCheckBoxState state, bool allowGrayed) {
  switch (state) {
    case cbUnchecked: return allowGrayed ? cbGrayed : cbChecked;
    case cbChecked: return cbUnchecked;
    case cbGrayed: return cbChecked;
  }
  // Reached only for a value outside the enum, which falls back to unchecked.
  return cbUnchecked;
}

int ClampGlyphCount(int count) { return std::clamp(count, 1, 2); }

int GlyphCountFor(int width, int height, int current) {
  // A 38 x 19 glyph gives 2, a 57 x 19 glyph is clamped to 2, and a 19 x 14 glyph keeps `current`.
  if (width > 0 && height > 0 && width % height == 0) return ClampGlyphCount(width / height);
  return current;
}

TCheckBoxLayout CheckBoxLayout(int clientWidth, int clientHeight, TLeftRight alignment,
                               int glyphWidth, int glyphHeight, int textWidth, int textHeight) {
  TCheckBoxLayout l;
  TBoxRect& t = l.Text;
  // For a 97 x 17 box with a 19 x 14 glyph, right-justified with a line height of 13: the text
  // starts at x 23, spans y 0 to 16, and the glyph sits at (0, 1).
  t.Left = alignment == taRightJustify ? glyphWidth + 4 : 1;
  t.Right = t.Left + textWidth;
  t.Top = (clientHeight - textHeight) / 2 - 2;
  t.Bottom = t.Top + textHeight + 3;
  t.Left = std::clamp(t.Left, 0, clientWidth);
  t.Right = std::clamp(t.Right, 0, clientWidth);
  t.Top = std::clamp(t.Top, 0, clientHeight);
  t.Bottom = std::clamp(t.Bottom, 0, clientHeight);

  TBoxRect& g = l.Glyph;
  g.Left = alignment == taRightJustify ? 0 : clientWidth - glyphWidth;
  g.Top = (clientHeight - glyphHeight) / 2;
  g.Right = g.Left + glyphWidth;
  g.Bottom = g.Top + glyphHeight;
  return l;
}
