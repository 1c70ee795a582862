/*
 * Counts an LED's state changes twice: as the program sets them, and as its window's backing store
 * shows them. Look runs from Set, from ShowsLit and, through an application-wide event filter,
 * before every event. It compares the LED's pixels with the lit and dark pictures and appends a
 * timed entry only when the shown state flips.
 */
#include "common/qt/FlashRecorder.h"

#include <QApplication>

#include "common/qt/Pictures.h"

namespace testutil {

FlashRecorder::FlashRecorder(QWidget* led, QImage litLook, QImage darkLook)
    : led_(led), litLook_(std::move(litLook)), darkLook_(std::move(darkLook)) {
  clock_.start();
  seen_.push_back({ShownPixels(*led) == litLook_, 0});
  qApp->installEventFilter(this);
}

FlashRecorder::~FlashRecorder() { qApp->removeEventFilter(this); }

bool FlashRecorder::ShowsLit() {
  Look();
  return led_ && ShownPixels(*led_) == litLook_;
}

void FlashRecorder::Look() {
  if (!led_) return;
  const QImage shown = ShownPixels(*led_);
  const bool lit = shown == litLook_;
  if (!lit && shown != darkLook_) return;  // neither: half painted, or hidden
  if (seen_.back().lit == lit) return;
  seen_.push_back({lit, clock_.nsecsElapsed()});
  ++(lit ? shownLit_ : shownDark_);
}

void FlashRecorder::Set(bool lit) {
  Look();
  ++(lit ? setLit_ : setDark_);
}

bool FlashRecorder::eventFilter(QObject*, QEvent*) {
  Look();
  return false;
}

std::vector<double> FlashRecorder::LitShownMs() const {
  std::vector<double> shown;
  // Entry 0 is the state at the start, which has no first-seen time, so counting starts at 1; a
  // last lit entry with no dark after it has no end and is left out.
  for (size_t i = 1; i + 1 < seen_.size(); ++i) {
    if (seen_[i].lit) shown.push_back(static_cast<double>(seen_[i + 1].atNs - seen_[i].atNs) / 1e6);
  }
  return shown;
}

std::string FlashRecorder::Summary() const {
  return "set " + std::to_string(setLit_) + " lit / " + std::to_string(setDark_) + " dark, shown " +
         std::to_string(shownLit_) + " lit / " + std::to_string(shownDark_) + " dark";
}

}  // namespace testutil
