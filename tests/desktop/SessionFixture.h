#pragma once
// A whole main window in a folder of its own, its settings file written by the test, its dialogs and
// error boxes answered by the test, its port events delivered by the Qt event loop as in the
// program, and its receive session on a fake clock that only the test moves. The receiver, when a
// test needs one, is the simulated receiver in this process on a pseudo-terminal that the window
// opens as its serial port (Receiver): real bytes through the real port, a minute of output in a
// moment.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Fixtures.h"
#include "common/PortTree.h"
#include "common/PtyPair.h"
#include "common/TempDir.h"
#include "controls/NoShapeBtn.h"
#include "desktop/MainForm.h"
#include "desktop/SetupDataSource.h"
#include "desktop_session/FakeSessionClock.h"
#include "desktop_session/SimLine.h"
#include "platform/IniFile.h"
#include "platform/MainThreadDispatcher.h"
#include "platform/qt/QtDispatcher.h"

namespace desktoptest {

// Runs the GUI thread's events (the port's hand-overs among them) until `done` holds; false when
// `timeout` passed first. It sleeps in the event loop between events, never for a fixed time.
inline bool RunEventsUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const QDeadlineTimer deadline(timeout);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// The simulated receiver on a pseudo-terminal, on the fake clock (the line: testutil::SimLine).
// Attach it to the window that opens Path() before Connect: it counts what the window's port
// delivers, so that each step of the line waits until the window has read every byte sent.
class PtyReceiver {
 public:
  PtyReceiver(testutil::FakeSessionClock& clock, const std::string& protocol, uint32_t baud, bool silent)
      : line(clock,
             {.push = [this](const std::vector<uint8_t>& bytes) { pty_.Write(bytes.data(), bytes.size()); },
              .takeWritten = [this] { return TakeWritten(); },
              .rate = [this]() -> std::optional<uint32_t> {
                if (pulled_) return std::nullopt;
                return pty_.SlaveLine().baudRate;
              },
              .open = [this] { return form_ && form_->Comm.Connected() && !pulled_; },
              .runUntil =
                  [](const std::function<bool()>& done) {
                    return RunEventsUntil([&] { return done() && MainThreadDispatcher::Default().Pending() == 0; });
                  }},
             protocol, baud, silent) {}

  const std::string& Path() const { return pty_.Path(); }

  void Attach(TMainForm& form) {
    form_ = &form;
    auto received = form.Comm.OnRxChar;
    form.Comm.OnRxChar = [this, received](TObject* sender, int count) {
      line.Received(count);
      received(sender, count);
    };
    auto closed = form.Comm.OnAfterClose;
    form.Comm.OnAfterClose = [this, closed](TObject* sender) {
      line.Closed();
      closed(sender);
    };
  }

  // The receiver is pulled off the port: its side of the line closes.
  void Pull() {
    pulled_ = true;
    pty_.CloseMaster();
  }

  testutil::SimLine line;

 private:
  // Everything the window has written so far: a mark written behind it on the window's side of the
  // line comes out last.
  std::string TakeWritten() {
    if (pulled_) return {};
    static const std::string kMark = "\x01\xFE<end of the program's bytes>\xFE\x01";
    pty_.WriteSlave(kMark);
    while (taken_.size() < kMark.size() || taken_.compare(taken_.size() - kMark.size(), kMark.size(), kMark) != 0) {
      pollfd p{pty_.Master(), POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) {
        ADD_FAILURE() << "the line's mark did not come back";
        break;
      }
      char buffer[4096];
      const ssize_t n = read(pty_.Master(), buffer, sizeof buffer);
      if (n <= 0) break;
      taken_.append(buffer, static_cast<size_t>(n));
    }
    std::string written = taken_.substr(0, taken_.size() - std::min(taken_.size(), kMark.size()));
    taken_.clear();
    return written;
  }

  testutil::PtyPair pty_;
  TMainForm* form_ = nullptr;
  bool pulled_ = false;
  std::string taken_;
};

// The machine's ports as the data-source dialog finds them: the receiver's USB adapter, its node
// leading to the simulator's line.
inline void AddReceiverAdapter(testutil::PortTree& ports, const std::string& simPath) {
  ports.AddUsbDevice("pci0000:00/usb1/1-2", "Prolific Technology Inc.", "USB-Serial Controller");
  ports.AddPort("ttyUSB0", "pci0000:00/usb1/1-2/1-2:1.0", "", "");
  ports.LinkNode("ttyUSB0", simPath);
}

class SessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ConnectDispatcherToQt(MainThreadDispatcher::Default(), qApp); }

  void SetUp() override {
    MainThreadDispatcher::Default().SetErrorReporter([this](const std::string& m) { errors.push_back(m); });
  }
  void TearDown() override {
    form.reset();
    MainThreadDispatcher::Default().SetErrorReporter(nullptr);
  }

  std::string IniPath() const { return dir / "Trelvisor.INI"; }

  // Where a picture of the window goes, in the build, for people to look at.
  static QString ScreenshotPath(const char* name) {
    const QString folder = QString::fromStdString(testutil::BuildDir()) + "/screenshots";
    QDir().mkpath(folder);
    return folder + "/" + name;
  }

  void WriteSettings(const std::string& port, const std::string& baud, const std::string& protocol,
                     const std::string& extra = "") {
    testutil::WriteFile(IniPath(), "[Trelvisor]\r\nPort=" + port + "\r\nBaudRate=" + baud + "\r\nProtocol=" + protocol +
                                       "\r\n" + extra);
  }

  TMainFormOptions Options() {
    TMainFormOptions options;
    options.SettingsReadPath = IniPath();
    options.SettingsWritePath = IniPath();
    options.SysRoot = dir / "sys";
    options.DevRoot = dir / "dev";
    options.SessionClock = &clock;
    options.ShowError = [this](const QString& text) { errors.push_back(text.toStdString()); };
    options.ExecModal = [this](QDialog& dialog) {
      dialogAt.push_back(clock.Ms() - connectedAt);
      auto* setup = qobject_cast<TSetupDataSource*>(&dialog);
      return answer && setup ? answer(*setup) : int(QDialog::Rejected);
    };
    return options;
  }
  // The same, with the machine's ports as `ports` lays them out.
  TMainFormOptions Options(const testutil::PortTree& ports) {
    TMainFormOptions options = Options();
    options.SysRoot = ports.Sys();
    options.DevRoot = ports.Dev();
    return options;
  }

  // A window, made anew; the receivers made so far count what its port delivers.
  void Start() { Start(Options()); }
  void Start(TMainFormOptions options) {
    form.reset();
    form = std::make_unique<TMainForm>(std::move(options));
    for (auto& receiver : receivers) receiver->Attach(*form);
  }

  // The simulated receiver on a line of its own, sending `protocol` ("nmea", "sirf") at `baud`.
  PtyReceiver& Receiver(const std::string& protocol, uint32_t baud, bool silent = false) {
    receivers.push_back(std::make_unique<PtyReceiver>(clock, protocol, baud, silent));
    if (form) receivers.back()->Attach(*form);
    return *receivers.back();
  }

  // Presses Connect; the search counts from now on the fake clock.
  void Connect() {
    connectedAt = clock.Ms();
    form->ConnectBtn->SetDown(true);
  }

  // Closes the window (the settings are written) and reads the file back.
  IniFile CloseAndRead() {
    form->close();
    return IniFile(IniPath());
  }

  testutil::TempDir dir;
  testutil::FakeSessionClock clock;
  std::vector<std::unique_ptr<PtyReceiver>> receivers;
  std::unique_ptr<TMainForm> form;
  std::vector<std::string> errors;
  std::vector<int64_t> dialogAt;  // fake milliseconds after Connect at which a dialog was shown
  std::function<int(TSetupDataSource&)> answer;
  int64_t connectedAt = 0;
};

}  // namespace desktoptest
