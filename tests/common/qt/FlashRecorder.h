#pragma once
// Records an LED's flashes twice: as the program sets them (the test calls Set from the LED's change
// notice), and as they reach the screen: the LED's pixels in its window's backing store, looked at
// before every event the application delivers and at every notice. A state counts as shown when
// the pixels showed it; a state shown over several looks in a row counts once. The state shown when
// recording starts counts as shown already.
//
//   testutil::FlashRecorder flashes(led, litLook, darkLook);   // the LED's pixels lit and dark
//   connect(led, &LedWidget::LitChanged, [&](bool lit) { flashes.Set(lit); });
//   ... data flows ...
//   EXPECT_EQ(flashes.ShownLit(), flashes.SetLit());
//
// GUI thread only.
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace testutil {

class FlashRecorder : public QObject {
 public:
  FlashRecorder(QWidget* led, QImage litLook, QImage darkLook);
  ~FlashRecorder() override;
  FlashRecorder(const FlashRecorder&) = delete;
  FlashRecorder& operator=(const FlashRecorder&) = delete;

  // The program set the LED lit or dark.
  void Set(bool lit);

  int SetLit() const { return setLit_; }
  int SetDark() const { return setDark_; }
  int ShownLit() const { return shownLit_; }
  int ShownDark() const { return shownDark_; }
  // Looks at the LED's pixels now, and whether they show it lit.
  bool ShowsLit();
  // How long each lit state stayed on the screen: from when it was first seen to when the dark state
  // was first seen after it, in milliseconds.
  std::vector<double> LitShownMs() const;
  // "set 12 lit / 12 dark, shown 3 lit / 4 dark", for failure messages.
  std::string Summary() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Look();

  struct Seen {
    bool lit;
    qint64 atNs;
  };

  QPointer<QWidget> led_;
  QImage litLook_;
  QImage darkLook_;
  QElapsedTimer clock_;
  std::vector<Seen> seen_;  // the first look of each state shown, after the state shown at the start
  int setLit_ = 0;
  int setDark_ = 0;
  int shownLit_ = 0;
  int shownDark_ = 0;
};

}  // namespace testutil
