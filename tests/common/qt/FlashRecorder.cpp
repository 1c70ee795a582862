#include "common/qt/FlashRecorder.h"

#include <QEvent>

namespace testutil {

FlashRecorder::FlashRecorder(QWidget* led, std::function<bool()> shownLit)
    : led_(led), shownLit_(std::move(shownLit)) {
  clock_.start();
  // The state shown when recording starts is on the screen already; only changes count.
  painted_.push_back({shownLit_(), 0});
  led->installEventFilter(this);
}

FlashRecorder::~FlashRecorder() {
  if (led_) led_->removeEventFilter(this);
}

void FlashRecorder::Set(bool lit) { ++(lit ? setLit_ : setDark_); }

bool FlashRecorder::eventFilter(QObject* watched, QEvent* event) {
  if (watched == led_ && event->type() == QEvent::Paint) {
    const bool lit = shownLit_();
    if (painted_.empty() || painted_.back().lit != lit) {
      painted_.push_back({lit, clock_.nsecsElapsed()});
      ++(lit ? paintedLit_ : paintedDark_);
    }
  }
  return false;
}

std::vector<double> FlashRecorder::LitShownMs() const {
  std::vector<double> shown;
  for (size_t i = 1; i + 1 < painted_.size(); ++i) {
    if (painted_[i].lit) shown.push_back(static_cast<double>(painted_[i + 1].atNs - painted_[i].atNs) / 1e6);
  }
  return shown;
}

std::string FlashRecorder::Summary() const {
  return "set " + std::to_string(setLit_) + " lit / " + std::to_string(setDark_) + " dark, painted " +
         std::to_string(paintedLit_) + " lit / " + std::to_string(paintedDark_) + " dark";
}

}  // namespace testutil
