#pragma once
// TBitCheckBox: a check box that draws its box from glyph pictures, one per state
// (cbUnchecked, cbChecked, cbGrayed), with an optional second image in each glyph for the disabled
// look. A click or Space toggles it and fires OnClick; the caption's accelerator (Alt and the
// letter after "&") takes the focus and toggles it without OnClick.
//
//   auto* raw = new TBitCheckBox(page);
//   raw->setGeometry(x, y, 160, 17);
//   raw->SetCaption("Enable Raw Track Data");
//   raw->SetChecked(true);
//   ... raw->Checked() ...        // true only for cbChecked; a grayed box reads false
//
// It is 97 x 17 and takes the focus by Tab when created; glyphs are the built-in 19 x 14 ones.
#include "controls/BtChkBoxLogic.h"
#include "controls/ControlEvents.h"
#include "platform/qt/TColor.h"

#include <QImage>
#include <QString>
#include <QWidget>

class QShortcut;

class TBitCheckBox : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = TControlNotifyEvent;

  explicit TBitCheckBox(QWidget* parent = nullptr);

  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState value);
  bool Checked() const { return state_ == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool value) { allowGrayed_ = value; }
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight value);
  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& value);
  // The fill colour behind the glyph and the caption; the window colour until set.
  QColor Color() const { return color_; }
  void SetColor(TColor value);
  bool TabStop() const { return focusPolicy() != Qt::NoFocus; }
  void SetTabStop(bool value) { setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus); }

  // Glyphs: a null picture brings back the built-in one. A glyph whose width is a whole multiple of
  // its height sets its count to width div height (at most 2).
  const QImage& CheckedGlyph() const { return glyphs_[cbChecked]; }
  void SetCheckedGlyph(const QImage& glyph) { SetGlyph(cbChecked, glyph); }
  const QImage& UncheckedGlyph() const { return glyphs_[cbUnchecked]; }
  void SetUncheckedGlyph(const QImage& glyph) { SetGlyph(cbUnchecked, glyph); }
  const QImage& GrayedGlyph() const { return glyphs_[cbGrayed]; }
  void SetGrayedGlyph(const QImage& glyph) { SetGlyph(cbGrayed, glyph); }
  int CheckedNumGlyphs() const { return counts_[cbChecked]; }
  void SetCheckedNumGlyphs(int value) { SetCount(cbChecked, value); }
  int UncheckedNumGlyphs() const { return counts_[cbUnchecked]; }
  void SetUncheckedNumGlyphs(int value) { SetCount(cbUnchecked, value); }
  int GrayedNumGlyphs() const { return counts_[cbGrayed]; }
  void SetGrayedNumGlyphs(int value) { SetCount(cbGrayed, value); }

  // The next state, without any event.
  virtual void Toggle();
  // Toggle, then OnClick, then take the focus.
  void Click();
  // An accelerator typed in the window: when it is the caption's and the box can take the focus,
  // focus it and toggle it (no OnClick) and report the key handled.
  bool DialogChar(QChar key);

  // Where the glyph and the caption are drawn now.
  TCheckBoxLayout Layout() const;

  TNotifyEvent OnClick;
  TKeyPressEvent OnKeyPress;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SetGlyph(TCheckBoxState which, const QImage& glyph);
  void SetCount(TCheckBoxState which, int value);
  bool CanFocus() const;

  TCheckBoxState state_ = cbUnchecked;
  bool allowGrayed_ = false;
  TLeftRight alignment_ = taRightJustify;
  QString caption_;
  QColor color_;
  QImage glyphs_[3];
  int counts_[3] = {1, 1, 1};
  bool leftPressed_ = false;
  QShortcut* accelerator_ = nullptr;
};
