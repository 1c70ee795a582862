/*
 * Draws a check box from one glyph image per state plus a caption, and turns mouse clicks, Space
 * and the caption's accelerator into state changes. Every setter stores its value and calls
 * update(), so paintEvent always reads the current state_, counts_, glyphs_ and caption_. Mouse
 * clicks and Space go through Click, which toggles, runs OnClick under CallGuarded and then takes
 * the focus. The accelerator goes through DialogChar, which toggles without OnClick. Layout
 * supplies the rectangles that paintEvent draws into.
 */
#include "controls/BtChkBox.h"

#include "controls/CheckBoxGlyphs.h"
#include "controls/HandlerGuard.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFocusRect>

TBitCheckBox::TBitCheckBox(QWidget* parent) : QWidget(parent) {
  // Each state starts with its built-in glyph and keeps the default count of 1, since SetGlyph is
  // not called here.
  for (TCheckBoxState s : {cbUnchecked, cbChecked, cbGrayed}) glyphs_[s] = BuiltInCheckGlyph(s);
  color_ = palette().color(QPalette::Window);
  setFocusPolicy(Qt::TabFocus);
  resize(97, 17);
}

void TBitCheckBox::SetState(TCheckBoxState value) {
  if (value == state_) return;
  state_ = value;
  update();
}

void TBitCheckBox::SetAlignment(TLeftRight value) {
  if (value == alignment_) return;
  alignment_ = value;
  update();
}

void TBitCheckBox::SetColor(TColor value) {
  color_ = TColorToQColor(value);
  update();
}

void TBitCheckBox::SetCaption(const QString& value) {
  caption_ = value;
  // The old shortcut goes first, so a caption without "&" leaves no accelerator behind.
  delete accelerator_;
  accelerator_ = nullptr;
  const QKeySequence mnemonic = QKeySequence::mnemonic(caption_);
  if (!mnemonic.isEmpty()) {
    accelerator_ = new QShortcut(mnemonic, this);
    accelerator_->setContext(Qt::WindowShortcut);
    const int at = caption_.indexOf(QLatin1Char('&'));
    // The lambda captures the character after the first "&", and DialogChar checks it against the
    // caption again.
    const QChar key = caption_.at(at + 1);
    connect(accelerator_, &QShortcut::activated, this, [this, key] { DialogChar(key); });
  }
  update();
}

void TBitCheckBox::SetGlyph(TCheckBoxState which, const QImage& glyph) {
  glyphs_[which] = glyph.isNull() ? BuiltInCheckGlyph(which) : glyph;
  const QImage& g = glyphs_[which];
  if (!g.isNull()) {
    // With 0 as the current count, a width that is not a multiple of the height returns 0 and the
    // count is left as it was; a 38 x 19 glyph gives 2.
    const int count = GlyphCountFor(g.width(), g.height(), 0);
    if (count != 0) SetCount(which, count);
  }
  update();
}

void TBitCheckBox::SetCount(TCheckBoxState which, int value) {
  counts_[which] = ClampGlyphCount(value);
  update();
}

void TBitCheckBox::Toggle() { SetState(NextCheckState(state_, allowGrayed_)); }

bool TBitCheckBox::CanFocus() const {
  return isVisible() && isEnabled() && window()->isVisible() && window()->isEnabled();
}

void TBitCheckBox::Click() {
  Toggle();
  QPointer<TBitCheckBox> self(this);
  if (OnClick) CallGuarded(this, [&] { OnClick(this); });
  // OnClick may destroy the box, so the guard pointer keeps setFocus off a deleted widget.
  if (self && CanFocus()) setFocus(Qt::MouseFocusReason);
}

bool TBitCheckBox::DialogChar(QChar key) {
  const int at = caption_.indexOf(QLatin1Char('&'));
  const bool ours = at >= 0 && at + 1 < caption_.size() &&
                    caption_.at(at + 1).toUpper() == key.toUpper();
  if (!ours || !isEnabled() || !CanFocus()) return false;
  setFocus(Qt::ShortcutFocusReason);
  // The box toggles only if the focus really arrived, but the key is still reported as handled.
  if (hasFocus()) Toggle();
  return true;
}

TCheckBoxLayout TBitCheckBox::Layout() const {
  const QImage& glyph = glyphs_[state_];
  // counts_ is clamped to 1..2, so this division never divides by zero.
  const int glyphWidth = glyph.width() / counts_[state_];
  const QFontMetrics fm = fontMetrics();
  int textWidth = fm.horizontalAdvance(caption_);
  // The mnemonic "&" is not drawn, so its width is taken off the caption's width.
  if (caption_.contains(QLatin1Char('&'))) textWidth -= fm.horizontalAdvance(QLatin1Char('&'));
  return CheckBoxLayout(width(), height(), alignment_, glyphWidth, glyph.height(), textWidth,
                        fm.height());
}

void TBitCheckBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), color_);
  const TCheckBoxLayout l = Layout();
  // TBoxRect excludes its right and bottom edges, while QRect's corner points are inclusive, hence
  // the minus one.
  const QRect text(QPoint(l.Text.Left, l.Text.Top), QPoint(l.Text.Right - 1, l.Text.Bottom - 1));
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
  if (isEnabled()) {
    p.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    p.drawText(text, flags, caption_);
  } else {
    // Engraved: a light copy one pixel down and right under the gray text.
    p.setPen(palette().color(QPalette::Light));
    p.drawText(text.translated(1, 1), flags, caption_);
    p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(text, flags, caption_);
  }
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = text;
    option.backgroundColor = color_;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
  }

  const QImage& glyph = glyphs_[state_];
  if (glyph.isNull()) return;
  const int glyphWidth = glyph.width() / counts_[state_];
  // A disabled box whose glyph holds two images draws the right one; a 38-wide glyph with count 2
  // is cut to 19 wide and copied from x 19.
  const int sourceX = (!isEnabled() && counts_[state_] == 2) ? glyphWidth : 0;
  QImage image = glyph.copy(sourceX, 0, glyphWidth, glyph.height()).convertToFormat(QImage::Format_ARGB32);
  // The glyph's transparent colour (its bottom-left pixel) becomes the box's own colour.
  const QRgb key = glyph.pixel(0, glyph.height() - 1) | 0xFF000000u;
  const QRgb fill = color_.rgb();
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] | 0xFF000000u) == key) line[x] = fill;
  }
  p.drawImage(l.Glyph.Left, l.Glyph.Top, image);
}

void TBitCheckBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
}

void TBitCheckBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A click needs a left press that started on the box and a release that lands inside it.
  const bool click = leftPressed_ && rect().contains(event->position().toPoint());
  leftPressed_ = false;
  if (click) Click();
}

void TBitCheckBox::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (text.size() != 1) {
    QWidget::keyPressEvent(event);
    return;
  }
  char16_t key = text.at(0).unicode();
  QPointer<TBitCheckBox> self(this);
  if (OnKeyPress) CallGuarded(this, [&] { OnKeyPress(this, key); });
  // Space is tested after OnKeyPress, so a handler that sets the key to 0 suppresses the click.
  if (self && key == u' ') Click();
}

void TBitCheckBox::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
      update();
      break;
    default:
      break;
  }
}

void TBitCheckBox::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TBitCheckBox::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}
