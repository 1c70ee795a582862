#pragma once
// A static text that shows its text whole or visibly shortened, never cut off at the box's edge: in
// place of the system's static control, whose texts were sized for its narrower fonts.
//
// When the text is wider than the box, it is drawn in smaller type, down to a least pixel size;
// when it still does not fit, its middle is elided ("tty…10"). Whenever the text shown is not the
// whole text, the whole text is the tooltip. The box's position and size never change.
//
//   auto* label = new TFitLabel(parent);
//   label->setGeometry(63, 23, 105, 13);
//   label->SetText("Pelmarine GPS monitor");
//   label->SetText("ttyUSB0", "/dev/ttyUSB0");   // a short form of a longer text
#include <QLabel>
#include <QString>

class TFitLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TFitLabel(QWidget* parent = nullptr, int leastPixelSize = 8);

  // Shows `text`, fitted to the box; `whole` is what it stands for, shown as the tooltip when it
  // differs from what the label shows (empty: the text itself).
  void SetText(const QString& text, const QString& whole = {});
  // The text as set, before fitting.
  const QString& Text() const { return text_; }
  const QString& WholeText() const { return whole_; }
  // The width the text may take: the box less its frame and margins.
  int RoomForText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Fit();

  QString text_;
  QString whole_;
  QFont base_;
  int leastPixelSize_;
  bool fitting_ = false;
};
