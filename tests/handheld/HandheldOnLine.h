#pragma once
// Pelmarine's serial link on a line that the test drives on a fake clock (testutil::SimLine, the
// simulated receiver in this process): the link reads a fake serial device on its own fake clock,
// and after each step of the line its reader has taken every byte sent and its clock has caught up
// with the line's. So a minute of a receiver's output runs in a moment, and what the status bar
// claims can be read at any moment of it, to the LED pauses of the chunks (25 ms each) that put the
// link's clock a little ahead.
//
// Port() is the link's side of the line: the port of a SimLine of its own (Attach), or a second
// port beside another program's on the same line. The test thread drives the line; the link's
// reader runs on its own thread, as in the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeDeviceLink.h"
#include "FakeLinkClock.h"
#include "RecordingUi.h"
#include "desktop_session/FakeSessionClock.h"
#include "desktop_session/SimLine.h"
#include "handheld/core/SerialLink.h"

namespace testutil {

class HandheldOnLine {
 public:
  // The link will open its port at `baud` in `protocol`; `lineClock` is the line's clock.
  HandheldOnLine(FakeSessionClock& lineClock, int32_t protocol, int32_t baud)
      : lineClock_(lineClock), base_(clock.NowMs() - lineClock.Ms()) {
    link.SetPortString("Serial   /dev/fake0");
    link.SetCurrentProtocol(protocol);
    link.SetStoredBaudRate(baud);
  }
  ~HandheldOnLine() { link.DisconnectPort(); }
  HandheldOnLine(const HandheldOnLine&) = delete;
  HandheldOnLine& operator=(const HandheldOnLine&) = delete;

  SimLine::Port Port() {
    return {.push = [this](const std::vector<uint8_t>& bytes) {
              if (!link.IsOpen()) return;
              // The reader takes the bytes at the line's time, not at the time of the step before.
              EXPECT_TRUE(CatchUp());
              fake->PushInput(std::string(bytes.begin(), bytes.end()));
              unreported_ += bytes.size();
            },
            .takeWritten = [this] {
              const std::string written = fake->Written();
              std::string fresh = written.substr(std::min(forwarded_, written.size()));
              forwarded_ = written.size();
              return fresh;
            },
            .rate = [this]() -> std::optional<uint32_t> {
              if (!link.IsOpen()) return std::nullopt;
              return static_cast<uint32_t>(link.PortBaudRate());
            },
            .open = [this] { return link.IsOpen(); },
            .runUntil = [this](const std::function<bool()>& done) { return CatchUp() && done(); }};
  }
  // The line whose port Port() is: it hears what the link has read.
  void Attach(SimLine& line) { line_ = &line; }

  // Lets the reader take every byte pushed so far, then moves the link's clock to the line's (never
  // back) and lets the reader do what fell due. False when the reader did not settle within seconds
  // of real time.
  bool CatchUp() {
    if (link.IsOpen() && !clock.WaitIdle()) return false;
    if (line_ && unreported_ > 0) line_->Received(static_cast<int>(unreported_));
    unreported_ = 0;
    const int64_t target = base_ + lineClock_.Ms();
    const int64_t now = clock.NowMs();
    if (now < target) {
      clock.Advance(target - now);
      if (link.IsOpen() && !clock.WaitIdle()) return false;
    }
    return true;
  }

  // The user pauses or resumes receiving now; returns once the reader has looked at its claims
  // again, so that the next CatchUp finds it waiting for what the change set.
  bool SetPaused(bool paused) {
    const uint64_t waits = clock.Waits();
    link.SetReceivePaused(paused);
    return clock.WaitWaits(waits + 1) && clock.WaitIdle();
  }

  std::string Status(size_t part) { return ui.Locked([&] { return ui.state.status.at(part); }); }
  // The status bar's connection part and fix part, as "NMEA Fixed".
  std::string Claims() { return Status(0) + " " + Status(3); }

  std::shared_ptr<FakeSerialDevice> fake = std::make_shared<FakeSerialDevice>();
  RecordingUi ui;
  FakeLinkClock clock;
  handheld::SerialLink link{ui, [f = fake] { return std::make_unique<ForwardDevice>(f); }, &clock};

 private:
  FakeSessionClock& lineClock_;
  int64_t base_;
  SimLine* line_ = nullptr;
  size_t unreported_ = 0;
  size_t forwarded_ = 0;
};

}  // namespace testutil
