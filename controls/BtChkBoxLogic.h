#pragma once
// The toolkit-free rules of the bitmap check box: how a toggle moves between its three states, how
// many images a glyph holds, and where the glyph and the caption go.
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TLeftRight { taLeftJustify, taRightJustify };

// Unchecked -> Grayed (when allowed) or Checked; Checked -> Unchecked; Grayed -> Checked.
TCheckBoxState NextCheckState(TCheckBoxState state, bool allowGrayed);

// A glyph holds one image (enabled) or two side by side (enabled, disabled).
int ClampGlyphCount(int count);
// The count a newly assigned glyph implies: width div height when the width is a whole multiple of
// the height, else `current` (kept as it was). Clamped to 1..2.
int GlyphCountFor(int width, int height, int current);

struct TBoxRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom excluded
  bool operator==(const TBoxRect&) const = default;
};

struct TCheckBoxLayout {
  TBoxRect Text;   // the caption's box, cut to the client area
  TBoxRect Glyph;  // where the glyph image goes
};

// `textWidth` is the caption's drawn width (its "&" left out), `textHeight` the font's line height.
TCheckBoxLayout CheckBoxLayout(int clientWidth, int clientHeight, TLeftRight alignment,
                               int glyphWidth, int glyphHeight, int textWidth, int textHeight);
