#pragma once
// The status bar: five parts (connection and protocol, device, baud rate, fix state, empty) whose
// widths follow their sample texts, and the receive LED at its right end.
//
// The parts keep the widths their sample texts give them, while the texts they show can be longer:
// a text that does not fit its part is drawn smaller or elided in the middle, with the whole text
// as the tooltip (controls/TextFit.h); a device path shows as its name below /dev ("ttyUSB0",
// "pts/3"), the path in the tooltip.
#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <array>

class LedWidget;

class HandheldStatusBar : public QWidget {
  Q_OBJECT
 public:
  explicit HandheldStatusBar(QWidget* parent = nullptr);
  void SetText(int part, const QString& text);
  // The text as set (a device as its whole path).
  QString Text(int part) const { return texts_.at(static_cast<size_t>(part)); }
  // The label that shows a part's text, inside the part's sunken border.
  QLabel* Part(int part) const { return labels_.at(static_cast<size_t>(part)); }
  // The parts' right edges (the last reaches the bar's end).
  std::array<int, 5> Edges() const;
  LedWidget* Led() const { return led_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void ShowText(int part);

  std::array<QFrame*, 5> parts_{};
  std::array<QLabel*, 5> labels_{};
  std::array<QString, 5> texts_{};
  LedWidget* led_;
};
