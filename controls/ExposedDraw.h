#pragma once
// Drawing a work picture onto a control only where the control is exposed. A paint event names the
// region that needs pixels; drawing the whole picture under a clip still makes the paint engine
// walk (and for a large picture hand out to its worker threads) every pixel of it, so a 20-pixel
// LED over the 800 x 600 skin cost as much as the skin.
//
//   void TImage::paintEvent(QPaintEvent* event) {
//     QPainter painter(this);
//     DrawExposed(painter, picture_, event->region());   // picture at the control's (0, 0)
//   }
#include <QImage>
#include <QPainter>
#include <QRegion>

// Draws the parts of `picture`, placed at (0, 0), that lie in `exposed`.
void DrawExposed(QPainter& painter, const QImage& picture, const QRegion& exposed);
