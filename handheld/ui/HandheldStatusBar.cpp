#include "handheld/ui/HandheldStatusBar.h"

#include <QFontMetrics>

#include "controls/TextFit.h"
#include "handheld/ui/LedWidget.h"
#include "platform/PortNames.h"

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
    parts_[i] = new QFrame(this);
    parts_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The text sits inside the border, so the room it is fitted to is the room it has.
    labels_[i] = new QLabel(parts_[i]);
    labels_[i]->setObjectName(QString("status%1").arg(i));
    labels_[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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
  QString& shown = texts_.at(static_cast<size_t>(part));
  // Fitting measures the text in several sizes: not again for the text it already shows (the
  // protocol's name comes with every good sentence).
  if (shown == text) return;
  shown = text;
  ShowText(part);
}

void HandheldStatusBar::ShowText(int part) {
  const QString& text = texts_.at(static_cast<size_t>(part));
  QLabel* label = labels_.at(static_cast<size_t>(part));
  if (part == 1 && text.startsWith('/')) {
    SetFittedText(label, QString::fromStdString(PortLabel(text.toStdString())));
    label->setToolTip(text);
  } else {
    SetFittedText(label, text);
  }
}

void HandheldStatusBar::resizeEvent(QResizeEvent*) {
  const auto edges = Edges();
  int left = 0;
  for (size_t i = 0; i < parts_.size(); ++i) {
    parts_[i]->setGeometry(left, 0, std::max(0, edges[i] - left), height());
    labels_[i]->setGeometry(parts_[i]->contentsRect());
    ShowText(static_cast<int>(i));
    left = edges[i];
  }
  // The LED sits at the right end, over the last (empty) part.
  led_->move(width() - 20, (height() - 16) / 2);
  led_->raise();
}
