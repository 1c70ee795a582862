#pragma once
// Records an LED's flashes twice: as the program sets them (the test calls Set from the LED's change
// notice) and as they are painted (every paint event of the LED, with the state it shows then). A
// state painted several times in a row counts once: it is one state on the screen. The state shown
// when recording starts is taken as painted already.
//
//   testutil::FlashRecorder flashes(led, [led] { return led->Lit(); });
//   connect(led, &LedWidget::LitChanged, [&](bool lit) { flashes.Set(lit); });
//   ... data flows ...
//   EXPECT_EQ(flashes.PaintedLit(), flashes.SetLit());
//
// GUI thread only.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace testutil {

class FlashRecorder : public QObject {
 public:
  FlashRecorder(QWidget* led, std::function<bool()> shownLit);
  ~FlashRecorder() override;
  FlashRecorder(const FlashRecorder&) = delete;
  FlashRecorder& operator=(const FlashRecorder&) = delete;

  // The program set the LED lit or dark.
  void Set(bool lit);

  int SetLit() const { return setLit_; }
  int SetDark() const { return setDark_; }
  // States that reached the screen: runs of equal states among the paint events.
  int PaintedLit() const { return paintedLit_; }
  int PaintedDark() const { return paintedDark_; }
  // Whether the last paint showed the LED lit.
  bool LastPaintedLit() const { return !painted_.empty() && painted_.back().lit; }
  // How long each painted lit state stayed on the screen: from its first paint to the next paint of
  // the dark state, in milliseconds.
  std::vector<double> LitShownMs() const;
  // "set 12 lit / 12 dark, painted 3 lit / 4 dark", for failure messages.
  std::string Summary() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Paint {
    bool lit;
    qint64 atNs;
  };

  QPointer<QWidget> led_;
  std::function<bool()> shownLit_;
  QElapsedTimer clock_;
  std::vector<Paint> painted_;  // the first paint of each run, after the state shown at the start
  int setLit_ = 0;
  int setDark_ = 0;
  int paintedLit_ = 0;
  int paintedDark_ = 0;
};

}  // namespace testutil
