#pragma once
// A one-line text at a fixed place, drawn as a left-aligned, vertically centred QLabel draws it,
// for texts that change many times a second (the navigation view's values). A change repaints
// just this box; unlike QLabel, nothing about the label's size hint or the parent's layout is
// worked out again, and the same text again is no change.
#include <QStaticText>
#include <QString>
#include <QWidget>

class ValueLabel : public QWidget {
  Q_OBJECT
 public:
  explicit ValueLabel(const QString& text = QString(), QWidget* parent = nullptr);
  void setText(const QString& text);
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QStaticText layout_;
};
