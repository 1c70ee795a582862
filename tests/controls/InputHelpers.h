#pragma once
// Synthetic mouse input delivered straight to a control, as the window system would after the
// implicit grab of a press (so a release may lie outside the control).
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace test_input {

inline void Send(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at,
                 Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

inline void Press(QWidget* w, Qt::MouseButton button = Qt::LeftButton, QPoint at = {5, 5}) {
  Send(w, QEvent::MouseButtonPress, button, at, button);
}

inline void Release(QWidget* w, Qt::MouseButton button = Qt::LeftButton, QPoint at = {5, 5}) {
  Send(w, QEvent::MouseButtonRelease, button, at, Qt::NoButton);
}

inline void DoubleClick(QWidget* w, QPoint at = {5, 5}) {
  Send(w, QEvent::MouseButtonDblClick, Qt::LeftButton, at, Qt::LeftButton);
}

inline void Click(QWidget* w, QPoint at = {5, 5}) {
  Press(w, Qt::LeftButton, at);
  Release(w, Qt::LeftButton, at);
}

inline void Enter(QWidget* w) {
  QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(w->mapToGlobal(QPoint(1, 1))));
  QApplication::sendEvent(w, &e);
}

inline void Leave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(w, &e);
}

// A picture of one colour.
inline QImage Solid(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

}  // namespace test_input
