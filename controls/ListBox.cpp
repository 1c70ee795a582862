#include "controls/ListBox.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Gives every row the list's item height, and draws a plain text row itself: the style's item
// drawing lays the text out three times (size, elision, drawing) for every row it paints, which
// made the list the dearest part of a repaint. The pixels are the style's own: its background
// primitive, its colours and margin, the text placed as it places it. Rows in any other state
// (focus frame, icon, check box, editing) are left to the style.
class TRowDelegate : public QStyledItemDelegate {
 public:
  explicit TRowDelegate(TListBox* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // A row of fixed height is as wide as the list shows (no horizontal scroll bar): measuring its
    // text would lay it out once more at every change of the rows.
    if (list_->ItemHeight() > 0) return {list_->viewport()->width(), list_->ItemHeight()};
    return QStyledItemDelegate::sizeHint(option, index);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    if ((row.state & (QStyle::State_HasFocus | QStyle::State_Editing)) ||
        row.features != QStyleOptionViewItem::HasDisplay || row.textElideMode != Qt::ElideNone ||
        row.displayAlignment != (Qt::AlignLeft | Qt::AlignVCenter) || row.direction != Qt::LeftToRight) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const QWidget* widget = row.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QPalette::ColorGroup group = (row.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(row.state & QStyle::State_Active)) group = QPalette::Inactive;
    const bool selected = row.state & QStyle::State_Selected;

    painter->save();
    painter->setClipRect(row.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, widget);
    painter->setPen(row.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(row.font);
    // Placed as the style places it: after its margin, the line's box centred in whole pixels; the
    // text is cut at the row's edge only, not at the margin.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QFontMetrics metrics(row.font);
    const int top = row.rect.top() + (row.rect.height() - metrics.height()) / 2;
    painter->drawText(QPoint(row.rect.left() + margin, top + metrics.ascent()), row.text);
    painter->restore();
  }

 private:
  TListBox* list_;
};

}  // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TRowDelegate(this));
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
  // The rows and the scroll bar repaint by themselves, and only when they changed (once the list
  // is full, the scroll bar stays as it is): no repaint of the whole list, frame and scroll bar
  // included, is asked for here.
  if (excess > 0) model()->removeRows(0, excess);
  addItems(lines);
  if (count() > 0) setCurrentRow(count() - 1);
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
