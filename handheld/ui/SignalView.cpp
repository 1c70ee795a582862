#include "handheld/ui/SignalView.h"

#include <QPainter>

#include "controls/TextFit.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/core/SignalTable.h"

namespace {

// The table's type is 11 px; a text that does not fit its column may go down to this.
constexpr int kSmallestTableFont = 6;

QColor Rgb(uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Texts are placed by their top-left corner, as the view's layout gives them.
void TextAt(QPainter& p, int x, int y, const QString& text) {
  p.drawText(x, y + p.fontMetrics().ascent(), text);
}

}  // namespace

SignalView::SignalView(const handheld::ViewState& state, std::function<int32_t()> protocol, QWidget* parent)
    : QWidget(parent), state_(state), protocol_(std::move(protocol)) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
}

void SignalView::paintEvent(QPaintEvent*) {
  using namespace handheld;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(11);
  p.setFont(font);
  p.setPen(Qt::black);
  const int headX[] = {5, 25, 51, 77, 96, 125, 145, 171, 197, 216};
  const char* heads[] = {"SV", "St", "Az", "El", "CN"};
  for (int i = 0; i < 10; ++i) TextAt(p, headX[i], 2, heads[i % 5]);

  p.setBrush(Qt::white);
  p.drawEllipse(QRect(60, 118, 120, 120));
  p.drawEllipse(QRect(92, 150, 58, 58));
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(Qt::white);
  TextAt(p, 118, 110, "N");
  TextAt(p, 57, 173, "W");
  TextAt(p, 177, 173, "E");
  TextAt(p, 118, 230, "S");

  std::vector<SignalRow> rows;
  const int32_t protocol = protocol_ ? protocol_() : psAutoScan;
  if (protocol == psNMEA) rows = SignalRowsNmea(state_.lastGsv);
  if (protocol == psSiRF) rows = SignalRowsSirf(state_.lastTrackerData);
  for (const SignalRow& row : rows) {
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setPen(Rgb(StatusTextColor(row.status)));
    for (int c = 0; c < 5; ++c) {
      const QString text = QString::fromStdString(row.text[c]);
      // The table's columns were laid out for two-digit PRNs: an SBAS satellite's three digits take
      // a smaller type instead of running into the next column.
      const QFont fitted = FontToFit(font, {text}, row.columnRoom[c], kSmallestTableFont);
      if (fitted == font) {
        TextAt(p, row.columnX[c], row.y, text);
        continue;
      }
      // Smaller type on the row's baseline, so the row still reads as one line.
      const int baseline = row.y + p.fontMetrics().ascent();
      p.setFont(fitted);
      p.drawText(row.columnX[c], baseline, text);
      p.setFont(font);
    }
    if (!row.dot) continue;
    const PlotPoint dot = *row.dot;
    p.setPen(Qt::black);
    p.setBrush(Rgb(StatusDotColor(row.status)));
    p.drawEllipse(QRect(dot.x - kDotRadius, dot.y - kDotRadius, 2 * kDotRadius, 2 * kDotRadius));
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(Rgb(StatusNumberColor(row.status)));
    TextAt(p, dot.x - 7, dot.y - 7, QString("%1").arg(row.prn, 2));
  }
}
