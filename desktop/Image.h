#pragma once
// TImage: a picture on the main window (the skin face, the satellite icons). It draws its picture at
// its top-left corner, unscaled, optionally leaving one colour out, and hands mouse input to its
// handlers in its own client coordinates (the window drag uses them).
#include "controls/ControlEvents.h"

#include <QImage>
#include <QWidget>

class TImage : public QWidget {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);

  const QImage& Picture() const { return picture_; }
  // With AutoSize the control takes the picture's size.
  void SetPicture(const QImage& picture);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  // Pixels of TransparentColor are not drawn, so what lies under the control shows through.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value, QRgb color = 0xFF000000);

  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Rebuild();

  QImage picture_;
  QImage drawn_;  // the picture with the transparent colour cut out
  bool autoSize_ = false;
  bool transparent_ = false;
  QRgb transparentColor_ = 0xFF000000;
};
