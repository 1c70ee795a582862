#pragma once
// The receive LED in the status bar: lit while a chunk is being handled. It paints the state it is
// given; each change is painted with the window's next paint pass (paced under a flood).
#include <QPixmap>
#include <QWidget>

class LedWidget : public QWidget {
  Q_OBJECT
 public:
  explicit LedWidget(QWidget* parent = nullptr);
  void SetLit(bool lit);
  bool Lit() const { return lit_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool lit_ = false;
  QPixmap litPicture_;
  QPixmap darkPicture_;
};
