#pragma once
// TPaintAtOnce: shows a small control's new look at once, as a lamp must be shown. Each call puts
// the control's rectangle straight into its window's backing store and hands it to the display
// before it returns: neither the event loop nor the window's paint pacing (controls/PaintPacer.h)
// stands between a change and the screen, and no other control's pending change is painted with it,
// so the window's other pixels keep their own pace.
//
//   class TLamp : public QWidget {
//     TPaintAtOnce* atOnce_ = new TPaintAtOnce(this);
//     void SetLit(bool lit) { lit_ = lit; atOnce_->Paint(lit); }   // paintEvent draws lit_
//   };
//
// A look is what the control's paintEvent draws in one of its states, over what lies beneath it
// (the skin shows through a transparent picture); the caller names it with a number. The first time
// a look is shown at the control's place it is drawn that way, by a paint event of the control, and
// kept; every later show of it is a copy of those few pixels. The looks, and what lies beneath, are
// drawn anew after the control has moved or been resized, after the window's backing store changed
// its size or format, after any ordinary paint pass has painted the control's place (which is what
// a change beneath it brings about), and after ForgetLooks (the control's pictures changed).
// Nothing may lie on the control.
//
// When the window cannot be painted now (hidden, not exposed, its backing store not yet the
// window's size, a paint pass under way), the control is updated with the window's next pass
// instead, and Paint returns false.
//
// GUI thread only. The object is a child of the control and watches its events.
#include <QImage>
#include <QObject>
#include <QRect>

#include <map>

class QWidget;

class TPaintAtOnce : public QObject {
 public:
  explicit TPaintAtOnce(QWidget* control);

  // Shows the control in its state now, which looks as `look` names.
  bool Paint(int look);
  // The control's looks changed: they are drawn again when next shown.
  void ForgetLooks() { looks_.clear(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QImage DrawLook(const QImage& store);
  void Forget();

  QWidget* control_;
  QRect place_;                  // in window coordinates: the part of the control its parents let show
  QImage backdrop_;              // the window at place_ without the control
  std::map<int, QImage> looks_;  // the control drawn over the backdrop, in the backing store's format
  enum class Doing { Nothing, TakingBackdrop, DrawingLook } doing_ = Doing::Nothing;
};
