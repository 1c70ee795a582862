#include "handheld/ui/AboutDialog.h"

#include <QLabel>
#include <QPushButton>

#include "controls/TextFit.h"
#include "handheld/ui/HandheldArt.h"

namespace {

// The dialog's layout is given in dialog units of its 8-point font: 1.5 pixels across and 1.625
// down at 96 dots per inch.
QRect FromDialogUnits(int x, int y, int w, int h) {
  auto across = [](int units) { return (units * 3 + 1) / 2; };
  auto down = [](int units) { return (units * 13 + 4) / 8; };
  return QRect(across(x), down(y), across(w), down(h));
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About Quorvex Trelvisor");
  setFixedSize(FromDialogUnits(0, 0, 123, 101).size());
  QFont f = font();
  f.setPixelSize(11);  // 8 points at 96 dots per inch
  setFont(f);
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramPicture(32));
  // A static icon takes the icon's own size at its place.
  icon->setGeometry(QRect(FromDialogUnits(13, 14, 20, 20).topLeft(), QSize(32, 32)));
  auto line = [this](const QString& text, QRect box) {
    auto* l = new QLabel(this);
    l->setGeometry(box);
    SetFittedText(l, text);
    return l;
  };
  line("Pelmarine", FromDialogUnits(42, 14, 70, 8))->setObjectName("noticeLine");
  line("SiRF GPS monitor", FromDialogUnits(42, 25, 77, 10))->setObjectName("companyLine");
  line("Quorvex Trelvisor CE 1.0.1", FromDialogUnits(13, 41, 100, 8))->setObjectName("versionLine");
  line("Trelvisor project", FromDialogUnits(13, 53, 96, 8))->setObjectName("webLine");
  auto* ok = new QPushButton("OK", this);
  ok->setGeometry(FromDialogUnits(36, 74, 44, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
}
