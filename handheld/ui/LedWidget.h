#pragma once
// The receive LED in the status bar: lit while a chunk is being handled. Each state it is given is
// painted at once (TPaintAtOnce), never held by the window's paint pacing.
#include <QPixmap>
#include <QWidget>

class TPaintAtOnce;

class LedWidget : public QWidget {
  Q_OBJECT
 public:
  explicit LedWidget(QWidget* parent = nullptr);
  void SetLit(bool lit);
  bool Lit() const { return lit_; }

 signals:
  // The LED was set lit or dark (only on a change).
  void LitChanged(bool lit);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool lit_ = false;
  QPixmap litPicture_;
  QPixmap darkPicture_;
  TPaintAtOnce* atOnce_;
};
