#include "handheld/ui/AboutDialog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "handheld/ui/HandheldArt.h"

namespace {

// The program's icon: a receiver's dish over the sky plot's circle.
QPixmap ProgramIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 0, 160), 2));
  p.setBrush(QColor(200, 220, 255));
  p.drawEllipse(QRect(2, 2, 28, 28));
  p.setBrush(QColor(0, 200, 0));
  p.drawEllipse(QRect(12, 8, 8, 8));
  p.drawLine(16, 16, 16, 26);
  return pixmap;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About Quorvex Trelvisor");
  setFixedSize(185, 164);
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon());
  icon->setGeometry(20, 22, 32, 32);
  auto line = [this](const QString& text, int x, int y, int w) {
    auto* l = new QLabel(text, this);
    l->setGeometry(x, y, w, 16);
    return l;
  };
  line("Pelmarine GPS monitor", 63, 22, 120);
  line("for SiRF receivers", 63, 40, 120);
  line("Quorvex Trelvisor CE 1.0.1", 20, 66, 160)->setObjectName("versionLine");
  line("Trelvisor project", 20, 86, 160);
  auto* ok = new QPushButton("OK", this);
  ok->setGeometry(54, 120, 66, 24);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
}
