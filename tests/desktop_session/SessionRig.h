#pragma once
// A receive session on a fake serial device, driven by a fake clock, with the simulated receiver in
// this process: every simulated second the receiver's burst, as heard at the port's present rate,
// is pushed into the device, and what the program writes reaches the receiver at the rate it was
// written at. The port's event thread delivers the bytes through a dispatcher that this thread
// drains, as the GUI thread does in the program; time moves only when the test moves it.
//
// The rig binds the events as the main window's form does, and stands in for the window: it
// records what the session shows and answers the data-source dialog through `choose`.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeSessionClock.h"
#include "common/FakeSerialDevice.h"
#include "desktop/session/ReceiverSession.h"
#include "platform/MainThreadDispatcher.h"
#include "tools/receiver_sim/SimReceiver.h"

namespace testutil {

// The window's side, recorded.
class RecordingWindow : public TSessionWindow {
 public:
  void LedsChanged(const TSessionLeds& value) override { leds = value; }
  void PortLabelChanged(const std::string& text) override { portLabel = text; }
  void BaudRateLabelChanged(const std::string& text) override { baudLabel = text; }
  void ProtocolChanged(TGPSProtocol protocol) override { protocols.push_back(protocol); }
  std::optional<TPortChoice> ChoosePort() override {
    choseAt.push_back(now());
    return choose ? choose() : std::nullopt;
  }
  void ReleaseConnectBtn() override {
    // A toggle button that goes up reports it; one that is up already does not.
    if (!connectDown) return;
    connectDown = false;
    onRelease();
  }
  void ShowErrorBox(const std::string& text) override { errors.push_back(text); }

  TSessionLeds leds;
  std::string portLabel;
  std::string baudLabel;
  std::vector<TGPSProtocol> protocols;
  std::vector<std::string> errors;
  std::vector<int64_t> choseAt;  // clock times at which the dialog was offered
  std::function<std::optional<TPortChoice>()> choose;
  bool connectDown = false;
  std::function<void()> onRelease;
  std::function<int64_t()> now;
};

class SessionRig {
 public:
  // The receiver sends `simProtocol` ("nmea", "sirf") at `simBaud`; `silent`: it sends nothing.
  SessionRig(const std::string& simProtocol, uint32_t simBaud, bool silent = false)
      : sim_(simProtocol == "sirf", simBaud, nullptr, [](const std::string&) {}), silent_(silent) {
    // As the main window sets its port up.
    comm.SetEvents({evRxChar, evTxEmpty});
    TComBuffer buffer;
    buffer.SetInputSize(2048);
    buffer.SetOutputSize(512);
    comm.SetBuffer(buffer);
    comm.OnAfterOpen = [this](TObject*) { session.CommAfterOpen(); };
    comm.OnAfterClose = [this](TObject*) {
      // Closing purges what the port had not handed on yet.
      pushed_ = delivered_;
      session.CommAfterClose();
    };
    comm.OnRxChar = [this](TObject*, int count) {
      delivered_ += static_cast<size_t>(std::max(count, 0));
      session.CommRxChar(count);
    };
    comm.OnTxEmpty = [this](TObject*) { session.CommTxEmpty(); };
    comm.OnComPortChange = [this](TObject*) { session.CommComPortChange(); };
    comm.OnBaudRateChange = [this](TObject*) { session.CommBaudRateChange(); };
    comm.OnDeviceLost = [this](TObject*, const std::string& error) { session.CommDeviceLost(error); };
    sirf.OnProtocolOk = [this](TSiRFProtocol*) { session.ProtocolOk(); };
    sirf.OnProtocolFail = [this](TSiRFProtocol*) { session.ProtocolFail(); };
    nmea.OnProtocolOk = [this](TNMEA0183*) { session.ProtocolOk(); };
    nmea.OnProtocolFail = [this](TNMEA0183*) { session.ProtocolFail(); };
    sr.LoadFormValues();
    sr.OnProtocolChange = [this](TSetRecord*, TGPSProtocol) { session.SRProtocolChange(); };
    clock.Protocol().OnTimer = [this] { session.ProtocolTimerTimer(); };
    clock.DataLed().OnTimer = [this] { session.LED_DataTimerTimer(); };
    window.onRelease = [this] { session.ConnectBtnDownChange(false); };
    window.now = [this] { return clock.Now(); };
  }

  ~SessionRig() {
    comm.SetConnected(false);
    dispatcher.Drain();
  }

  // The settings the window would have read from its file.
  void Configure(uint32_t baud, TGPSProtocol protocol) {
    comm.SetBaudRate(baud);
    sr.SetProtocol(protocol);
  }

  // The user presses Connect now.
  void PressConnect() {
    window.connectDown = true;
    session.ConnectBtnDownChange(true);
    Settle();
  }
  // The user lets go of Connect now.
  void ReleaseConnect() { window.ReleaseConnectBtn(); }

  // Runs the simulated line until the clock reads `end` (milliseconds since the rig was made): the
  // receiver's bursts every second, 300 ms into the second, and the timers, in the order they fall.
  void RunTo(int64_t end) {
    for (;;) {
      Forward();
      const int64_t timer = clock.NextDue();
      if (timer <= end && timer <= nextBurst_) {
        clock.TickNext();
        Settle();
      } else if (nextBurst_ <= end) {
        clock.MoveTo(nextBurst_);
        nextBurst_ += 1000;
        SendBurst();
        Settle();
      } else {
        clock.MoveTo(end);
        return;
      }
    }
  }
  void RunFor(int64_t ms) { RunTo(clock.Now() + ms); }

  // Hands what the program wrote to the receiver and delivers the port's events that follow (the
  // transmit-empty event, the receiver's answer) until `done` holds.
  bool DeliverUntil(const std::function<bool()>& done) {
    Forward();
    return dispatcher.RunUntil(
        [&] {
          Forward();
          return done();
        },
        std::chrono::seconds(5));
  }

  // Bytes the receiver sent that reached the session.
  size_t Delivered() const { return delivered_; }
  // The rates the port was set to while open, in order.
  std::vector<uint32_t> AppliedRates() const {
    std::vector<uint32_t> rates;
    for (const SerialLineSettings& s : device->Applied()) rates.push_back(s.baudRate);
    return rates;
  }

  MainThreadDispatcher dispatcher;
  std::shared_ptr<FakeSerialDevice> device = std::make_shared<FakeSerialDevice>();
  TComPort comm{dispatcher, device};
  TSiRFProtocol sirf;
  TNMEA0183 nmea;
  TSetRecord sr;
  FakeSessionClock clock;
  RecordingWindow window;
  TReceiverSession session{{comm, sirf, nmea, sr, clock, window, [this](const std::string& n) { return probe(n); }}};
  // The answer of the port probe; every port is there by default.
  std::function<PortAvailability(const std::string&)> probe = [](const std::string&) {
    return PortAvailability{true, 0, ""};
  };

 private:
  // The receiver's clock: some day in 2024, moving with the fake clock.
  int64_t UtcMs() const { return 1717286400000 + clock.Now(); }

  void SendBurst() {
    if (silent_) return;
    // A receiver sends whether anyone listens or not.
    const std::vector<uint8_t> burst = sim_.NextBurst(UtcMs());
    Push(sim_.Hear(burst, true, comm.BaudRate(), false, sim_.Baud()).bytes);
  }

  void Push(const std::vector<uint8_t>& bytes) {
    if (!comm.Connected() || bytes.empty()) return;
    pushed_ += bytes.size();
    device->PushInput(std::string(bytes.begin(), bytes.end()));
  }

  void Forward() {
    const std::string written = device->Written();
    if (written.size() <= forwarded_) return;
    const std::vector<uint8_t> bytes(written.begin() + static_cast<std::ptrdiff_t>(forwarded_), written.end());
    forwarded_ = written.size();
    // The answer goes out at the rate the receiver had when the command came.
    const uint32_t heardAt = sim_.Baud();
    const std::vector<uint8_t> answer = sim_.Receive(bytes.data(), bytes.size(), comm.BaudRate(), UtcMs());
    Push(sim_.Hear(answer, false, comm.BaudRate(), false, heardAt).bytes);
  }

  // Runs the port's events until every byte pushed has reached the session.
  void Settle() {
    ASSERT_TRUE(dispatcher.RunUntil([&] { return delivered_ >= pushed_ && dispatcher.Pending() == 0; },
                                     std::chrono::seconds(5)))
        << "pushed " << pushed_ << " bytes, delivered " << delivered_;
  }

  SimReceiver sim_;
  bool silent_;
  int64_t nextBurst_ = 300;
  size_t pushed_ = 0;
  size_t delivered_ = 0;
  size_t forwarded_ = 0;
};

}  // namespace testutil
