#pragma once
// TRoundNeedle: a dial. Its background picture (the dial face) is stretched over the control, and
// on it a triangular needle points from the centre at Degree (clockwise from 12 o'clock), with a
// round hub. Each paint draws the whole dial into the control's own work picture and puts that on
// screen in one step, so turning the needle at every message does not flicker. The control may
// hold child widgets (the speed label), which are drawn above the needle.
//
// Set the range before the angle: a fresh needle accepts no Degree (StartDegree 160 is above
// EndDegree 20), and a Degree outside [StartDegree, EndDegree] is ignored.
//   auto* speed = new TRoundNeedle(window);
//   speed->setGeometry(58, 356, 164, 164);
//   speed->SetBackground(skin.SpeedDial);         // also sizes the control to the picture
//   speed->SetStartDegree(-105);
//   speed->SetEndDegree(20);
//   speed->SetDegree(-105);
//   speed->SetBorderColor(0x8080FF);               // TColor $00BBGGRR: a light red
#include "platform/qt/TColor.h"

#include <QImage>
#include <QWidget>

class TRoundNeedle : public QWidget {
  Q_OBJECT

 public:
  explicit TRoundNeedle(QWidget* parent = nullptr);

  int Degree() const { return degree_; }
  void SetDegree(int value);  // ignored unless StartDegree <= value <= EndDegree
  int StartDegree() const { return startDegree_; }
  void SetStartDegree(int value);  // ignored unless value < EndDegree
  int EndDegree() const { return endDegree_; }
  void SetEndDegree(int value);  // ignored unless value > StartDegree
  int Radius() const { return radius_; }
  void SetRadius(int value);
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor value);
  TColor BkColor() const { return bkColor_; }
  void SetBkColor(TColor value);
  const QImage& Background() const { return background_; }
  void SetBackground(const QImage& picture);  // a non-empty picture sizes the control to it

  // Draws the dial as it would appear, into the work picture, and returns it.
  const QImage& Render();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int degree_ = 0;
  int startDegree_ = 160;
  int endDegree_ = 20;
  int radius_ = 60;
  TColor color_ = clWhite;
  TColor borderColor_ = clBlack;
  TColor bkColor_ = clBlack;
  QImage background_;
  QImage buffer_;  // the work picture each paint draws into
};
