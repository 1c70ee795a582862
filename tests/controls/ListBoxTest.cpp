#include "controls/ListBox.h"
#include "common/qt/Pictures.h"
#include "controls/TextFit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTest>

#include <algorithm>
#include <utility>

namespace {

QFont Sans(int pixels) {
  QFont font("DejaVu Sans");
  font.setPixelSize(pixels);
  return font;
}

// A list set up as the main window's received-data list: no frame, rows of 12 pixels, whole rows
// only, 377 x 90.
void LikeTheDataView(TListBox& list) {
  list.setFrameShape(QFrame::NoFrame);
  list.setFont(Sans(10));
  list.SetItemHeight(12);
  list.SetIntegralHeight(true);
  list.setGeometry(0, 0, 377, 90);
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
  LikeTheDataView(list);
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
  LikeTheDataView(list);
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

// Each batch repaints what it changed by itself (rows, the scroll bar while the list grows) and no
// more: what the list shows after each batch is what a full repaint shows.
TEST(ListBox, AppendedBatchesShowWhatAFullRepaintShows) {
  TListBox list;
  LikeTheDataView(list);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  int sent = 0;
  for (const int batch : {3, 10, 1, 25, 8, 8, 0, 8, 40}) {
    QStringList lines;
    for (int n = 0; n < batch; ++n) lines << QString("$GPGSV,3,%1,12,01,40,083,46").arg(++sent);
    list.AppendKeepingLast(lines, 30);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage shown = testutil::ShownPixels(list);
    ASSERT_FALSE(shown.isNull()) << "no raster backing store";
    list.repaint();
    EXPECT_EQ(testutil::DifferentPixels(shown, testutil::ShownPixels(list)), 0) << "after line " << sent;
  }
}

// The row height alone, with everything else as the style draws it: the list's look before it drew
// its rows itself.
class StyleRows : public QStyledItemDelegate {
 public:
  explicit StyleRows(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(height_);
    return size;
  }

 private:
  int height_;
};

// The list's picture, once with its own rows and once with the style's.
std::pair<QImage, QImage> BothPictures(TListBox& list) {
  QCoreApplication::processEvents();
  const QImage own = list.grab().toImage();
  QAbstractItemDelegate* rows = list.itemDelegate();
  StyleRows style(list.ItemHeight(), &list);
  list.setItemDelegate(&style);
  QCoreApplication::processEvents();
  const QImage styled = list.grab().toImage();
  list.setItemDelegate(rows);
  return {own, styled};
}

// The rows look exactly as the style draws them: text, margins, colours, the selected row, and the
// focus frame of the current row; also where a line runs past the list's edge.
TEST(ListBox, RowsLookAsTheStyleDrawsThem) {
  // As the main window's received-data list.
  TListBox list;
  LikeTheDataView(list);
  list.setFont(FontForLineHeight(Sans(11), 12));
  QPalette palette = list.palette();
  palette.setColor(QPalette::Base, Qt::black);
  palette.setColor(QPalette::Text, Qt::white);
  list.setPalette(palette);
  QStringList lines;
  for (int i = 0; i < 40; ++i) {
    lines << (i % 3 ? QString("$GPGSV,3,%1,12,17,72,207,32,28,59,095,31,06,35,347,25,01,29,132,23*7B").arg(i)
                    : QString("$GPGGA,%1").arg(i));
  }
  list.AppendKeepingLast(lines, 200);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  {
    SCOPED_TRACE("without focus");
    list.clearFocus();
    const auto [own, styled] = BothPictures(list);
    EXPECT_EQ(testutil::DifferentPixels(own, styled), 0);
  }
  {
    SCOPED_TRACE("with focus");
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    const auto [own, styled] = BothPictures(list);
    EXPECT_EQ(testutil::DifferentPixels(own, styled), 0);
  }

  // A short list of many selected rows, as the command dialog has.
  TListBox dialogList;
  dialogList.SetItemHeight(25);
  dialogList.setSelectionMode(QAbstractItemView::MultiSelection);
  dialogList.addItems({"GGA", "GLL", "GSA", "GSV", "RMC", "VTG", "MSS", "USER8", "USER9", "USER10"});
  dialogList.setGeometry(0, 0, 97, 2 * dialogList.frameWidth() + 250);
  for (int row : {0, 3, 4, 9}) dialogList.item(row)->setSelected(true);
  dialogList.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogList));
  const auto [own, styled] = BothPictures(dialogList);
  EXPECT_EQ(testutil::DifferentPixels(own, styled), 0);
}

}  // namespace
