#pragma once
// Painting a small control at once, as a lamp must be: its rectangle is painted straight into its
// window's backing store and handed to the display before the call returns. Neither the event loop
// nor the window's paint pacing (controls/PaintPacer.h) stands between the change and the screen,
// and no other control's pending change is painted with it: the window's other pixels keep their
// own pace. What lies beneath the control is painted first, so that the skin shows through the
// transparent parts of its picture, and whatever lies on it is painted over it as usual.
//
//   void TLamp::SetLit(bool lit) { lit_ = lit; PaintAtOnce(*this); }
//
// When the window cannot be painted now (hidden, not exposed, its backing store not yet the
// window's size, a paint pass under way), the control is updated with the window's next pass
// instead; the call then returns false.
//
// GUI thread only.
class QWidget;

bool PaintAtOnce(QWidget& widget);
