// The navigation view's values are drawn by ValueLabel instead of QLabel; on the screen it must not
// differ from the QLabel that drew them before, by a single pixel.
#include <gtest/gtest.h>

#include <QLabel>

#include "common/qt/Pictures.h"
#include "handheld/ui/ValueLabel.h"

namespace {

// A white box of the navigation view's font holding `label` where a value stands.
QImage Shown(QWidget* label, const QSize& size) {
  QWidget box;
  box.setAutoFillBackground(true);
  QPalette pal = box.palette();
  pal.setColor(QPalette::Window, Qt::white);
  box.setPalette(pal);
  QFont f = box.font();
  f.setPixelSize(11);
  box.setFont(f);
  box.resize(240, 40);
  label->setParent(&box);
  label->setGeometry(QRect(QPoint(74, 10), size));
  const QImage image = box.grab().toImage();
  label->setParent(nullptr);
  return image;
}

TEST(ValueLabel, DrawsTheTextAsALeftAlignedLabelDoes) {
  const char* texts[] = {"3978667 -8680 -4968398", "51.50000 S", "12:35:19", "[ 5,12,30]", "Position(m):",
                         "= Nevigation Messages View =", ""};
  for (const QSize size : {QSize(200, 20), QSize(20, 20), QSize(70, 20)}) {
    for (const char* text : texts) {
      SCOPED_TRACE(testing::Message() << text << " in " << size.width());
      QLabel label(text);
      label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      ValueLabel value("placeholder");
      value.setText(text);  // laid out again for the new text
      EXPECT_EQ(value.text(), QString(text));
      const QImage expected = Shown(&label, size);
      EXPECT_EQ(testutil::DifferentPixels(Shown(&value, size), expected), 0);
    }
  }
}

}  // namespace
