#pragma once
// TListBox: a list of text lines in rows of one fixed height (ItemHeight), whatever the font's line
// height, so rows line up with controls placed beside them; with IntegralHeight the list shows whole
// rows only, and the pixels below the last whole row stay empty instead of showing a part of the
// next one. It has no horizontal scroll bar: a line longer than the list is cut at its right edge.
//
//   auto* list = new TListBox(page);
//   list->SetItemHeight(12);
//   list->SetIntegralHeight(true);
//   list->setGeometry(407, 58, 377, 90);   // 7 rows of 12 show, the 6 pixels below stay empty
//   list->AppendKeepingLast(lines, 200);   // the newest 200 lines, the last one selected
#include <QListWidget>
#include <QStringList>

class TListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TListBox(QWidget* parent = nullptr);

  // Height of every row in pixels; 0 (the default) takes the font's.
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value);
  bool IntegralHeight() const { return integralHeight_; }
  void SetIntegralHeight(bool value);

  // Appends `lines` and keeps only the last `maxCount` rows, then selects the last row, which
  // scrolls it into view. The whole batch is one removal from the top, one insertion at the end and
  // one layout: a list fed line by line lays itself out and scrolls once per line.
  void AppendKeepingLast(QStringList lines, int maxCount);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateRows();

  int itemHeight_ = 0;
  bool integralHeight_ = false;
};
