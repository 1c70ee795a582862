#include "handheld/ui/HandheldStatusBar.h"

#include <QFontMetrics>

#include "handheld/ui/LedWidget.h"
#include "platform/PortNames.h"
#include "platform/qt/FitLabel.h"

namespace {

// The width of a sample text with its terminating zero counted as one more character.
int SampleWidth(const QFontMetrics& m, const QString& sample) {
  return m.horizontalAdvance(sample) + m.averageCharWidth();
}

}  // namespace

HandheldStatusBar::HandheldStatusBar(QWidget* parent) : QWidget(parent) {
  QFont f = font();
  f.setPixelSize(10);
  setFont(f);
  setAutoFillBackground(true);
  for (size_t i = 0; i < parts_.size(); ++i) {
    parts_[i] = new TFitLabel(this);
    parts_[i]->setObjectName(QString("status%1").arg(i));
    parts_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    parts_[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  led_ = new LedWidget(this);
  led_->setObjectName("led");
}

std::array<int, 5> HandheldStatusBar::Edges() const {
  const QFontMetrics m(font());
  std::array<int, 5> edges{};
  const QString samples[] = {"Disconnect", "COM1:", "38400", "Unfixed"};
  int edge = 0;
  for (int i = 0; i < 4; ++i) {
    edge += SampleWidth(m, samples[i]) - 3;
    edges[static_cast<size_t>(i)] = edge;
  }
  edges[4] = width();
  return edges;
}

void HandheldStatusBar::SetText(int part, const QString& text) {
  TFitLabel* label = parts_.at(static_cast<size_t>(part));
  if (part == 1 && text.startsWith('/')) {
    label->SetText(QString::fromStdString(PortLabel(text.toStdString())), text);
  } else {
    label->SetText(text);
  }
}

QString HandheldStatusBar::Text(int part) const { return parts_.at(static_cast<size_t>(part))->WholeText(); }

void HandheldStatusBar::resizeEvent(QResizeEvent*) {
  const auto edges = Edges();
  int left = 0;
  for (size_t i = 0; i < parts_.size(); ++i) {
    parts_[i]->setGeometry(left, 0, std::max(0, edges[i] - left), height());
    left = edges[i];
  }
  // The LED sits at the right end, over the last (empty) part.
  led_->move(width() - 20, (height() - 16) / 2);
  led_->raise();
}
