#include "controls/ListBox.h"

#include <gtest/gtest.h>

#include <QScrollBar>

#include <algorithm>

namespace {

QFont Sans(int pixels) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixels);
  return font;
}

// Rows are the item height whatever the font's line height, also when the height is set after the
// rows exist.
TEST(ListBox, EveryRowIsTheItemHeight) {
  const struct {
    int fontPixels;
    int itemHeight;
    bool setFirst;  // item height set before the rows are added
  } cases[] = {{11, 12, true}, {11, 25, false}, {16, 12, false}, {8, 25, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fontPixels << " px font, rows of " << c.itemHeight);
    TListBox list;
    list.setFont(Sans(c.fontPixels));
    list.setGeometry(0, 0, 120, 300);
    if (c.setFirst) list.SetItemHeight(c.itemHeight);
    for (int i = 0; i < 5; ++i) list.addItem(QString("line %1").arg(i));
    if (!c.setFirst) list.SetItemHeight(c.itemHeight);
    list.show();
    for (int i = 0; i < 5; ++i) {
      const QRect row = list.visualItemRect(list.item(i));
      EXPECT_EQ(row.top(), i * c.itemHeight) << i;
      EXPECT_EQ(row.height(), c.itemHeight) << i;
    }
  }
}

// With whole rows only, the rows end at the bottom of what the list shows, at its end and anywhere
// the user scrolls it; and a line longer than the list brings no horizontal scroll bar.
TEST(ListBox, IntegralHeightShowsWholeRowsOnly) {
  TListBox list;
  list.setFrameShape(QFrame::NoFrame);
  list.setFont(Sans(10));
  list.SetItemHeight(12);
  list.SetIntegralHeight(true);
  list.setGeometry(0, 0, 377, 90);
  for (int i = 0; i < 200; ++i)
    list.addItem(QString("$GPGGA,%1,3747.0877,S,17518.8941,E,1,07,1.1,62.0,M,,,,0000*2A").arg(i));
  list.show();
  EXPECT_EQ(list.viewport()->height(), 84);  // 7 rows of 12; the 6 pixels below stay empty
  EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
  list.scrollToBottom();
  EXPECT_EQ(list.visualItemRect(list.item(199)).bottom(), 83);
  list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum() / 2);
  for (int i = 0; i < 200; ++i) {
    const QRect row = list.visualItemRect(list.item(i));
    if (row.bottom() < 0 || row.top() >= 84) continue;
    EXPECT_GE(row.top(), 0) << i;
    EXPECT_LE(row.bottom(), 83) << i;
  }
}

// Batches of any size keep the newest lines in order, the last one selected and in view at the
// bottom, as if each line had been added on its own.
TEST(ListBox, AppendKeepingLastKeepsTheNewestLinesInOrder) {
  TListBox list;
  list.setFrameShape(QFrame::NoFrame);
  list.setFont(Sans(10));
  list.SetItemHeight(12);
  list.SetIntegralHeight(true);
  list.setGeometry(0, 0, 377, 90);
  list.show();
  int sent = 0;
  for (const int batch : {3, 10, 1, 25, 0, 40}) {
    QStringList lines;
    for (int n = 0; n < batch; ++n) lines << QString("line %1").arg(++sent);
    list.AppendKeepingLast(lines, 20);
    const int first = std::max(1, sent - 19);
    ASSERT_EQ(list.count(), sent - first + 1) << "after " << sent;
    for (int row = 0; row < list.count(); ++row) EXPECT_EQ(list.item(row)->text(), QString("line %1").arg(first + row));
    EXPECT_EQ(list.currentRow(), list.count() - 1);
    EXPECT_EQ(list.selectedItems(), QList<QListWidgetItem*>{list.item(list.count() - 1)});
    const int bottom = std::min(list.count(), 7) * 12 - 1;
    EXPECT_EQ(list.visualItemRect(list.item(list.count() - 1)).bottom(), bottom) << "after " << sent;
  }
}

}  // namespace
