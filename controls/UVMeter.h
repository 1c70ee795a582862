#pragma once
// TUVMeter: a bar meter (the signal bars). The off picture fills the control (black without one);
// over it the part of the on picture that matches Position lights, from the bottom (uoVertical) or
// from the left (uoHorizontal). dtCut copies the matching slice of the on picture, dtStretch
// squeezes the whole on picture into the lit part. Each paint goes through the control's own work
// picture, which follows the control's size, so twelve bars can change at every message without
// flicker.
//
//   auto* bar = new TUVMeter(window);
//   bar->setGeometry(421, 193, 24, 74);
//   bar->SetMax(60);
//   bar->SetDrawType(dtCut);
//   bar->SetOnImage(skin.SignalBars[ssWeak]);
//   bar->SetPosition(42);            // kept within [Min, Max]
#include "controls/UVMeterGeometry.h"

#include <QImage>
#include <QWidget>

class TUVMeter : public QWidget {
  Q_OBJECT

 public:
  explicit TUVMeter(QWidget* parent = nullptr);

  int Position() const { return position_; }
  // Stores the value kept within [Min, Max]; repaints whenever the value differs from the stored
  // one (before it is kept in range).
  void SetPosition(int value);
  int Min() const { return min_; }
  void SetMin(int value);  // ignored unless Max - value > 0
  int Max() const { return max_; }
  void SetMax(int value);  // ignored unless value - Min > 0
  TUVMeterOrientation Orientation() const { return orientation_; }
  void SetOrientation(TUVMeterOrientation value);
  TDrawType DrawType() const { return drawType_; }
  void SetDrawType(TDrawType value);
  const QImage& OnImage() const { return onImage_; }
  void SetOnImage(const QImage& picture);
  const QImage& OffImage() const { return offImage_; }
  void SetOffImage(const QImage& picture);

  // Draws the bar as it would appear, into the work picture, and returns it. The picture is drawn
  // anew only after a change of the bar (a property, its size).
  const QImage& Render();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // A property changed: the work picture is drawn anew at the next paint.
  void Changed();

  int position_ = 0;
  int min_ = 0;
  int max_ = 100;
  TUVMeterOrientation orientation_ = uoVertical;
  TDrawType drawType_ = dtStretch;
  QImage onImage_;
  QImage offImage_;
  QImage buffer_;      // the work picture, resized with the control
  bool stale_ = true;  // buffer_ does not show the bar's current state yet
};
