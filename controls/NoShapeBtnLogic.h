#pragma once
// The state of a bitmap button or LED, free of any toolkit: which of its three pictures shows
// (DrawState 0 normal, 1 hover, 2 down), its Down flag, and how mouse steps and the program change
// them. The widget (TNoShapeBtn) forwards its input here and draws what DrawState() says.
//
// Three kinds, set by AutoUp and IsLed:
//   push button  (AutoUp true):  down while pressed, acts through its click;
//   toggle button (AutoUp false): each press and release inside flips Down (OnDownChange);
//   LED          (IsLed true):   ignores the mouse; lit (down picture) while Down.
#include <cstdint>
#include <functional>

class TNoShapeBtnLogic {
 public:
  // Called when the picture on screen must be drawn again.
  std::function<void()> Repaint;
  // Called when Down changed, before the picture follows it; may set Down again.
  std::function<void()> DownChanged;

  bool AutoUp = true;
  bool IsLed = false;

  std::uint8_t DrawState() const { return drawState_; }
  bool Down() const { return down_; }

  // Stores Down and fires DownChanged when it differs; then, changed or not, brings the picture in
  // line with Down (down picture when true, normal when false).
  void SetDown(bool value);

  // Which pictures the control holds; a picture being replaced repaints when it is the one shown.
  void SetHasNormal(bool present);
  void SetHasMove(bool present);
  void SetHasDown(bool present);
  bool HasNormal() const { return hasNormal_; }
  bool HasMove() const { return hasMove_; }
  bool HasDown() const { return hasDown_; }

  // A mouse button pressed over the control (any button shows the down picture; only the left one
  // repaints at once).
  void MouseDown(bool leftButton);
  // The button released; `inside` tells whether the release point lies in the control.
  void MouseUp(bool inside);
  // The mouse entered or left the control. `active` is "enabled and visible".
  void MouseEnter(bool active);
  void MouseLeave(bool active);

  // Whether the pointer over the control shows the hand: a button with a hover picture that can be
  // used now. The cursor belongs to the control, so it can never outlive the hover.
  bool WantsHandCursor(bool enabled) const { return enabled && !IsLed && hasMove_; }

 private:
  void Show(std::uint8_t state);
  void CallRepaint() {
    if (Repaint) Repaint();
  }

  std::uint8_t drawState_ = 0;
  bool down_ = false;
  bool hasNormal_ = false;
  bool hasMove_ = false;
  bool hasDown_ = false;
};
