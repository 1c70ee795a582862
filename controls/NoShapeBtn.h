#pragma once
// TNoShapeBtn: a bitmap button or LED on the skin. It draws one of three pictures at its top-left
// corner, unscaled, and nothing else (no frame, no caption, no focus); where the picture is missing
// or transparent the skin under it shows through.
//
// Use on the main window:
//   auto* close = new TNoShapeBtn(window);            // push button
//   close->move(768, 8);
//   close->SetNormalBitmap(skin.CloseBtn.Normal);      // also sizes the control (22 x 24)
//   close->SetMoveBitmap(skin.CloseBtn.Hover);
//   close->SetDownBitmap(skin.CloseBtn.Down);
//   close->OnClick = [this](QObject* sender) { CloseBtnClick(sender); };
//
//   connect->SetAutoUp(false);                         // toggle button: acts through OnDownChange
//   connect->OnDownChange = [this](QObject* s) { ConnectBtnDownChange(s); };
//
//   led->SetIsLed(true);                               // LED: SetDown(true) lights it
//   led->setToolTip("Data transfer singal");           // the control's hint
//
// OnClick fires when the left button is pressed and released over the control, before OnMouseUp
// and before the picture goes back up. A double click counts as a second press and click.
// The hand cursor shows while the pointer is over a usable button that has a hover picture.
// A new picture (the Down setter, the mouse, a picture replaced) is on the screen before the call
// returns (TPaintAtOnce): an LED shows every state it is set to, whatever the window's paint pacing.
// Handlers run through CallGuarded: an exception is reported and does not stop the control.
#include "controls/ControlEvents.h"
#include "controls/NoShapeBtnLogic.h"

#include <QImage>
#include <QString>
#include <QWidget>

class TPaintAtOnce;

class TNoShapeBtn : public QWidget {
  Q_OBJECT

 public:
  using TNotifyEvent = TControlNotifyEvent;

  explicit TNoShapeBtn(QWidget* parent = nullptr);

  // The three pictures (copied). Assigning the normal picture also sizes the control to it.
  const QImage& NormalBitmap() const { return normal_; }
  void SetNormalBitmap(const QImage& picture);
  const QImage& MoveBitmap() const { return move_; }
  void SetMoveBitmap(const QImage& picture);
  const QImage& DownBitmap() const { return down_; }
  void SetDownBitmap(const QImage& picture);

  bool AutoUp() const { return logic_.AutoUp; }
  void SetAutoUp(bool value) { logic_.AutoUp = value; }
  bool IsLed() const { return logic_.IsLed; }
  void SetIsLed(bool value);
  // Lights an LED or sets a toggle button; fires OnDownChange when the value changes.
  bool Down() const { return logic_.Down(); }
  void SetDown(bool value) { logic_.SetDown(value); }
  // Draws the normal picture with its bottom-left pixel's colour left out.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);

  // Kept for the program's use; never drawn.
  QString Caption;

  // The picture shown: 0 normal, 1 hover, 2 down.
  std::uint8_t DrawState() const { return logic_.DrawState(); }

  TNotifyEvent OnClick;
  TNotifyEvent OnDownChange;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateCursor();
  void Fire(const TNotifyEvent& handler);

  TNoShapeBtnLogic logic_;
  TPaintAtOnce* atOnce_;
  QImage normal_;
  QImage move_;
  QImage down_;
  QImage keyedNormal_;  // the normal picture with its transparent colour cut out
  bool transparent_ = false;
  bool leftPressed_ = false;  // a left press began here, so its release is a click
};
