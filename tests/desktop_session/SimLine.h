#pragma once
// The simulated receiver in the test's process, on a serial line that the test drives on the fake
// clock: every simulated second the receiver's burst, as heard at the rate the program has set on
// the line, goes into the program's port; what the program writes reaches the receiver at the rate
// the line has when it is taken; and the session's timers tick in between, in the order they fall.
// Time moves only when the test moves it, so a minute of a receiver's output runs in a moment.
//
// The line is given as a few functions (Port), so that the same receiver drives a port on a fake
// serial device (SessionRig) or a whole window on a pseudo-terminal (the window tests). The owner
// reports what the port delivered (Received) and when it closed (Closed), from the port's events.
//
// Test thread only; the program's side runs on this thread too, inside Port::runUntil.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FakeSessionClock.h"
#include "tools/receiver_sim/SimReceiver.h"

namespace testutil {

class SimLine {
 public:
  struct Port {
    // Puts bytes into the port's input, as a receiver's UART would.
    std::function<void(const std::vector<uint8_t>&)> push;
    // Everything the program has written since the last call.
    std::function<std::string()> takeWritten;
    // The rate the program has set on the line; empty when it cannot be read.
    std::function<std::optional<uint32_t>()> rate;
    // Whether the program has the port open.
    std::function<bool()> open;
    // Delivers the port's events to the program until `done` holds; false when a generous deadline
    // passed first.
    std::function<bool(const std::function<bool()>& done)> runUntil;
  };

  // The receiver sends `simProtocol` ("nmea", "sirf") at `simBaud`; `silent`: it sends nothing.
  // Its first burst comes 300 ms after the line is made, and one every second after.
  SimLine(FakeSessionClock& clock, Port port, const std::string& simProtocol, uint32_t simBaud, bool silent = false)
      : clock_(clock), port_(std::move(port)), sim_(simProtocol == "sirf", simBaud, nullptr, [](const std::string&) {}),
        silent_(silent), nextBurst_(clock.Ms() + 300) {}

  // ---- what the port reports
  void Received(int count) { delivered_ += static_cast<size_t>(count > 0 ? count : 0); }
  // Closing purges what the port had not handed on yet.
  void Closed() { pushed_ = delivered_; }

  // ---- driving the line
  // Runs the line until the clock reads `end` (milliseconds since the clock was made): the
  // receiver's bursts every second, 300 ms into the second, and the timers, in the order they fall.
  void RunTo(int64_t end) {
    for (;;) {
      Forward();
      const int64_t timer = clock_.NextDue();
      if (timer <= end && timer <= nextBurst_) {
        clock_.TickNext();
        Settle();
      } else if (nextBurst_ <= end) {
        clock_.MoveTo(nextBurst_);
        nextBurst_ += 1000;
        SendBurst();
        Settle();
      } else {
        clock_.MoveTo(end);
        return;
      }
    }
  }
  void RunFor(int64_t ms) { RunTo(clock_.Ms() + ms); }

  // Hands what the program wrote to the receiver and delivers the port's events that follow (the
  // transmit-empty event, the receiver's answer) until `done` holds.
  bool DeliverUntil(const std::function<bool()>& done) {
    Forward();
    return port_.runUntil([&] {
      Forward();
      return done();
    });
  }

  // Delivers the port's events until every byte put into the port has reached the program.
  void Settle() {
    ASSERT_TRUE(port_.runUntil([&] { return delivered_ >= pushed_; }))
        << "pushed " << pushed_ << " bytes, delivered " << delivered_;
  }

  // Takes what the program has written so far to the receiver, which answers at once.
  void Forward() {
    const std::string written = port_.takeWritten();
    if (written.empty()) return;
    raw_ += written;
    const std::vector<uint8_t> bytes(written.begin(), written.end());
    // The answer goes out at the rate the receiver had when the command came.
    const uint32_t heardAt = sim_.Baud();
    const std::optional<uint32_t> rate = port_.rate();
    const std::vector<uint8_t> answer = sim_.Receive(bytes.data(), bytes.size(), rate, UtcMs());
    Push(sim_.Hear(answer, false, rate, false, heardAt).bytes);
  }

  // ---- the receiver
  // A command that reaches the receiver from elsewhere (another program, its own configuration
  // tool), at the receiver's own rate; the program does not see it.
  void CommandFromElsewhere(const std::string& text) {
    sim_.Receive(reinterpret_cast<const uint8_t*>(text.data()), text.size(), sim_.Baud(), UtcMs());
  }
  // The receiver stops or resumes sending.
  void SetSilent(bool silent) { silent_ = silent; }
  // In place of the receiver's output, each second's burst as `source` makes it: the line carries
  // it whatever the rate.
  void SetBurstSource(std::function<std::vector<uint8_t>()> source) { burstSource_ = std::move(source); }
  SimReceiver& Receiver() { return sim_; }

  // Bytes that reached the program, and every byte the program sent the receiver.
  size_t Delivered() const { return delivered_; }
  const std::string& Raw() const { return raw_; }
  // Bursts sent while the program had the port open, and the rates the line had for them (each
  // change once).
  int BurstsHeard() const { return burstsHeard_; }
  const std::vector<uint32_t>& RatesHeard() const { return ratesHeard_; }

 private:
  // The receiver's clock: some day in 2024, moving with the fake clock.
  int64_t UtcMs() const { return 1717286400000 + clock_.Ms(); }

  void SendBurst() {
    if (silent_) return;
    if (port_.open()) {
      ++burstsHeard_;
      const std::optional<uint32_t> rate = port_.rate();
      if (rate && (ratesHeard_.empty() || ratesHeard_.back() != *rate)) ratesHeard_.push_back(*rate);
    }
    if (burstSource_) {
      Push(burstSource_());
      return;
    }
    // A receiver sends whether anyone listens or not.
    const std::vector<uint8_t> burst = sim_.NextBurst(UtcMs());
    Push(sim_.Hear(burst, true, port_.rate(), false, sim_.Baud()).bytes);
  }

  void Push(const std::vector<uint8_t>& bytes) {
    if (!port_.open() || bytes.empty()) return;
    pushed_ += bytes.size();
    port_.push(bytes);
  }

  FakeSessionClock& clock_;
  Port port_;
  SimReceiver sim_;
  bool silent_;
  std::function<std::vector<uint8_t>()> burstSource_;
  int64_t nextBurst_;
  size_t pushed_ = 0;
  size_t delivered_ = 0;
  std::string raw_;
  int burstsHeard_ = 0;
  std::vector<uint32_t> ratesHeard_;
};

}  // namespace testutil
