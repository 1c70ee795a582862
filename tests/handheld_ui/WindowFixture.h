#pragma once
// A Pelmarine window for widget tests: its data file in a fresh folder, message boxes recorded
// instead of shown, and a helper that lets the event loop run until a condition holds.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "handheld/core/DataFile.h"
#include "handheld/ui/HandheldWindow.h"
#include "handheld/ui/PortSettingDialog.h"

namespace testutil {

// Runs the event loop until pred() holds or ms passed; the result of pred().
template <typename Pred>
bool WaitUntil(Pred pred, int ms = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!pred()) {
    if (timer.elapsed() > ms) return pred();
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

struct WindowFixture {
  // Writes a data file with these values first (none when `record` is null); `adjust` changes the
  // window's options before it is made.
  explicit WindowFixture(const handheld::SettingsRecord* record = nullptr,
                         const std::function<void(HandheldWindowOptions&)>& adjust = {}) {
    if (record) {
      std::string error;
      handheld::WriteDataFile(DataPath(), *record, error);
    }
    HandheldWindowOptions options;
    options.dataReadPath = DataPath();
    options.dataWritePath = DataPath();
    options.helpFile = dir / "Trelvisor.htm";
    options.portLister = [this] { return ports; };
    options.messageHook = [this](const std::string& text, const std::string& caption) {
      messages.push_back(caption + "|" + text);
    };
    if (adjust) adjust(options);
    window = std::make_unique<HandheldWindow>(std::move(options));
  }
  std::string DataPath() const { return dir / handheld::kDataFileName; }

  TempDir dir;
  std::vector<std::string> ports;
  std::vector<std::string> messages;
  std::unique_ptr<HandheldWindow> window;
};

// A data file naming `port` ("pty   /dev/pts/N") at `baud` in `protocol`.
inline handheld::SettingsRecord RecordFor(const std::string& port, int32_t baud, int32_t protocol) {
  handheld::SettingsRecord r = handheld::DefaultSettings();
  r.Port = port;
  r.BaudRate = baud;
  r.Protocol = protocol;
  return r;
}

// Opens Tools > Port Setting... as the user does, hands the dialog to `whileOpen` and then presses
// OK, as the user would whatever `whileOpen` found; false when no Port Setting dialog came up (any
// other modal window is closed).
inline bool WithPortSettingDialog(HandheldWindow& w, const std::function<void(PortSettingDialog&)>& whileOpen) {
  bool shown = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* d = qobject_cast<PortSettingDialog*>(modal);
    if (!d) {
      if (modal) modal->close();
      return;
    }
    shown = true;
    whileOpen(*d);
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      if (b->text() == "OK") b->click();
    }
  });
  w.Command(cmdPortSetting);
  return shown;
}

}  // namespace testutil
