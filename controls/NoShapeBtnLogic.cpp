#include "controls/NoShapeBtnLogic.h"

void TNoShapeBtnLogic::Show(std::uint8_t state) {
  if (drawState_ == state) return;
  drawState_ = state;
  CallRepaint();
}

void TNoShapeBtnLogic::SetDown(bool value) {
  if (value != down_) {
    down_ = value;
    if (DownChanged) DownChanged();
  }
  // The handler above may have set Down again; what counts is the value now.
  Show(down_ ? 2 : 0);
}

void TNoShapeBtnLogic::SetHasNormal(bool present) {
  hasNormal_ = present;
  if (drawState_ == 0) CallRepaint();
}

void TNoShapeBtnLogic::SetHasMove(bool present) {
  hasMove_ = present;
  if (drawState_ == 1) CallRepaint();
}

void TNoShapeBtnLogic::SetHasDown(bool present) {
  hasDown_ = present;
  if (drawState_ == 2) CallRepaint();
}

void TNoShapeBtnLogic::MouseDown(bool leftButton) {
  if (down_ || IsLed) return;
  drawState_ = 2;
  if (leftButton && hasDown_) CallRepaint();
}

void TNoShapeBtnLogic::MouseUp(bool inside) {
  if (IsLed) return;
  if (AutoUp) {
    drawState_ = 0;
    if (hasNormal_) CallRepaint();
    return;
  }
  if (inside) {
    SetDown(!down_);
  } else {
    // A toggle released outside keeps Down; its picture must say so rather than stay pressed.
    Show(down_ ? 2 : 0);
  }
}

void TNoShapeBtnLogic::MouseEnter(bool active) {
  if (!active || IsLed || !hasMove_) return;
  // A toggle button that is down keeps showing its down picture.
  if (AutoUp || drawState_ == 0) drawState_ = 1;
  CallRepaint();
}

void TNoShapeBtnLogic::MouseLeave(bool active) {
  if (IsLed) return;
  const std::uint8_t before = drawState_;
  if (AutoUp || drawState_ == 1) drawState_ = 0;
  // Also repaint a control that was disabled or hidden while hovered, so that it cannot keep
  // showing its hover picture.
  if ((active && hasNormal_ && hasMove_) || drawState_ != before) CallRepaint();
}
