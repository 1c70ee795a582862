/*
 * Makes one white-backed label per navigation spec at its fixed place and later sets their texts,
 * by shared index i, from ViewState::navLabels or one at a time.
 */
#include "handheld/ui/NavigationView.h"

NavigationView::NavigationView(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  const auto& specs = handheld::NavLabelSpecs();
  for (size_t i = 0; i < specs.size(); ++i) {
    auto* label = new ValueLabel(QString::fromUtf8(specs[i].text), this);
    // The object name carries the spec's id rather than its index: id 7 gives "nav7".
    label->setObjectName(QString("nav%1").arg(specs[i].id));
    label->setGeometry(specs[i].x, specs[i].y, specs[i].width, specs[i].height);
    labels_[i] = label;
  }
}

void NavigationView::Refresh(const handheld::ViewState& state) {
  for (size_t i = 0; i < labels_.size(); ++i) labels_[i]->setText(QString::fromStdString(state.navLabels[i]));
}

void NavigationView::SetLabel(int index, const std::string& text) {
  // Label uses std::array::at, so an index outside 0 to 17 throws std::out_of_range.
  Label(index)->setText(QString::fromStdString(text));
}
