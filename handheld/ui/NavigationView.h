#pragma once
// The navigation view: eighteen labels at fixed places, the texts of ViewState::navLabels.
#include <QWidget>
#include <array>

#include "handheld/core/ViewState.h"
#include "handheld/ui/ValueLabel.h"

class NavigationView : public QWidget {
  Q_OBJECT
 public:
  explicit NavigationView(QWidget* parent = nullptr);
  // Shows the state's texts.
  void Refresh(const handheld::ViewState& state);
  void SetLabel(int index, const std::string& text);
  ValueLabel* Label(int index) const { return labels_.at(static_cast<size_t>(index)); }

 private:
  std::array<ValueLabel*, 18> labels_{};
};
