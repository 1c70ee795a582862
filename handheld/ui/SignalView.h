#pragma once
// The signal view: the sky plot and the satellite table of the current protocol's last record.
#include <QWidget>
#include <functional>

#include "handheld/core/ViewState.h"

class SignalView : public QWidget {
  Q_OBJECT
 public:
  // `protocol` tells which record to show (the serial link's CurrentProtocol).
  SignalView(const handheld::ViewState& state, std::function<int32_t()> protocol, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  const handheld::ViewState& state_;
  std::function<int32_t()> protocol_;
};
