#include "controls/ListBox.h"

#include <QEvent>
#include <QStyledItemDelegate>

namespace {

// Gives every row the list's item height.
class TRowHeightDelegate : public QStyledItemDelegate {
 public:
  explicit TRowHeightDelegate(TListBox* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (list_->ItemHeight() > 0) size.setHeight(list_->ItemHeight());
    return size;
  }

 private:
  TListBox* list_;
};

}  // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TRowHeightDelegate(this));
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideNone);
  // The list moves by whole rows, so a row at the top is never shown in part either.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

void TListBox::SetItemHeight(int value) {
  if (value == itemHeight_) return;
  itemHeight_ = value;
  UpdateRows();
}

void TListBox::SetIntegralHeight(bool value) {
  if (value == integralHeight_) return;
  integralHeight_ = value;
  UpdateRows();
}

void TListBox::AppendKeepingLast(QStringList lines, int maxCount) {
  if (maxCount <= 0) {
    clear();
    return;
  }
  if (lines.size() > maxCount) lines.remove(0, lines.size() - maxCount);
  const int excess = count() + static_cast<int>(lines.size()) - maxCount;
  setUpdatesEnabled(false);
  if (excess > 0) model()->removeRows(0, excess);
  addItems(lines);
  if (count() > 0) setCurrentRow(count() - 1);
  setUpdatesEnabled(true);
  scrollToBottom();
}

void TListBox::resizeEvent(QResizeEvent* event) {
  QListWidget::resizeEvent(event);
  UpdateRows();
}

void TListBox::changeEvent(QEvent* event) {
  QListWidget::changeEvent(event);
  // A frame of another width leaves another height for the rows.
  if (event->type() == QEvent::StyleChange) UpdateRows();
}

void TListBox::UpdateRows() {
  int below = 0;
  if (integralHeight_ && itemHeight_ > 0) below = (height() - 2 * frameWidth()) % itemHeight_;
  if (viewportMargins().bottom() != below) setViewportMargins(0, 0, 0, below);
  // The rows' size is measured once for all (uniform sizes); a new height needs a new layout.
  setUniformItemSizes(false);
  setUniformItemSizes(true);
  scheduleDelayedItemsLayout();
}
