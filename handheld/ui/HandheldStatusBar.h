#pragma once
// The status bar: five parts (connection and protocol, device, baud rate, fix state, empty) whose
// widths follow their sample texts, and the receive LED at its right end.
#include <QLabel>
#include <QWidget>
#include <array>

class LedWidget;

class HandheldStatusBar : public QWidget {
  Q_OBJECT
 public:
  explicit HandheldStatusBar(QWidget* parent = nullptr);
  void SetText(int part, const QString& text);
  QString Text(int part) const { return parts_.at(static_cast<size_t>(part))->text(); }
  // The parts' right edges (the last reaches the bar's end).
  std::array<int, 5> Edges() const;
  LedWidget* Led() const { return led_; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  std::array<QLabel*, 5> parts_{};
  LedWidget* led_;
};
