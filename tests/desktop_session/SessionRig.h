#pragma once
// A receive session on a fake serial device, driven by a fake clock, with the simulated receiver in
// this process on the line (SimLine). The port's event thread delivers the bytes through a
// dispatcher that this thread drains, as the GUI thread does in the program; time moves only when
// the test moves it.
//
// The rig binds the events as the main window's form does, and stands in for the window: it
// records what the session shows and answers the data-source dialog through `choose`. Another
// program's port may listen on the same line (`beside`): it hears every byte the receiver sends,
// and each step of the line waits for it too.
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
#include "SimLine.h"
#include "common/FakeSerialDevice.h"
#include "desktop/session/ReceiverSession.h"
#include "platform/MainThreadDispatcher.h"

namespace testutil {

// The window's side, recorded.
class RecordingWindow : public TSessionWindow {
 public:
  void LedsChanged(const TSessionLeds& value) override {
    if (value.Sync && !leds.Sync) ++syncLit;
    leds = value;
  }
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
  int syncLit = 0;  // how often the synchronisation LED came on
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
      : line(clock,
             {.push =
                  [this](const std::vector<uint8_t>& bytes) {
                    device->PushInput(std::string(bytes.begin(), bytes.end()));
                    if (beside.push) beside.push(bytes);
                  },
              .takeWritten = [this] { return TakeWritten(); },
              .rate = [this]() -> std::optional<uint32_t> { return comm.BaudRate(); },
              .open = [this] { return comm.Connected(); },
              .runUntil =
                  [this](const std::function<bool()>& done) {
                    return dispatcher.RunUntil([&] { return done() && dispatcher.Pending() == 0; },
                                               std::chrono::seconds(5)) &&
                           (!beside.runUntil || beside.runUntil([] { return true; }));
                  }},
             simProtocol, simBaud, silent) {
    // As the main window sets its port up.
    comm.SetEvents({evRxChar, evTxEmpty});
    TComBuffer buffer;
    buffer.SetInputSize(2048);
    buffer.SetOutputSize(512);
    comm.SetBuffer(buffer);
    comm.OnAfterOpen = [this](TObject*) { session.CommAfterOpen(); };
    comm.OnAfterClose = [this](TObject*) {
      line.Closed();
      session.CommAfterClose();
    };
    comm.OnRxChar = [this](TObject*, int count) {
      line.Received(count);
      session.CommRxChar(count);
    };
    comm.OnTxEmpty = [this](TObject*) { session.CommTxEmpty(); };
    comm.OnComPortChange = [this](TObject*) { session.CommComPortChange(); };
    comm.OnBaudRateChange = [this](TObject*) { session.CommBaudRateChange(); };
    comm.OnDeviceLost = [this](TObject*, const EComPort& error) { session.CommDeviceLost(error); };
    sirf.OnProtocolOk = [this](TSiRFProtocol*) { session.ProtocolOk(); };
    sirf.OnProtocolFail = [this](TSiRFProtocol*) { session.ProtocolFail(); };
    nmea.OnProtocolOk = [this](TNMEA0183*) { session.ProtocolOk(); };
    nmea.OnProtocolFail = [this](TNMEA0183*) { session.ProtocolFail(); };
    // The fix LED's pictures, as the window's position handlers choose them: 3 fix, 1 no fix.
    nmea.OnGGA = [this](TNMEA0183*, const TGGAMsg& gga) {
      session.ShowFixLED(gga.FixQuality != 0 ? 3 : 1, ClaimHold::kGGA);
    };
    // The sentences that carry the fix state without choosing a picture.
    nmea.OnRMC = [this](TNMEA0183*, const TRMCMsg& rmc) { session.ConfirmFix(rmc.Status == 'A', ClaimHold::kRMC); };
    nmea.OnGLL = [this](TNMEA0183*, const TGLLMsg& gll) { session.ConfirmFix(gll.Status == 'A', ClaimHold::kGLL); };
    sirf.OnNavigation = [this](TSiRFProtocol*, TNavigationMsg navigation) {
      session.ShowFixLED((navigation.Mode2 & kNavigationFixValid) != 0 ? 3 : 1, ClaimHold::kNavigation);
    };
    sr.LoadFormValues();
    sr.OnProtocolChange = [this](TSetRecord*, TGPSProtocol) { session.SRProtocolChange(); };
    window.onRelease = [this] { session.ConnectBtnDownChange(false); };
    window.now = [this] { return clock.Ms(); };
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
    line.Settle();
  }
  // The user lets go of Connect now.
  void ReleaseConnect() { window.ReleaseConnectBtn(); }

  // The line, on the fake clock (see SimLine).
  void RunTo(int64_t end) { line.RunTo(end); }
  void RunFor(int64_t ms) { line.RunFor(ms); }
  bool DeliverUntil(const std::function<bool()>& done) { return line.DeliverUntil(done); }
  size_t Delivered() const { return line.Delivered(); }

  // The rates the port was set to while open, in order.
  std::vector<uint32_t> AppliedRates() const {
    std::vector<uint32_t> rates;
    for (const SerialLineSettings& s : device->Applied()) rates.push_back(s.baudRate);
    return rates;
  }

  // Another program's port on the same line; none by default.
  SimLine::Port beside;

  MainThreadDispatcher dispatcher;
  std::shared_ptr<FakeSerialDevice> device = std::make_shared<FakeSerialDevice>();
  TComPort comm{dispatcher, device};
  TSiRFProtocol sirf;
  TNMEA0183 nmea;
  TSetRecord sr;
  FakeSessionClock clock;
  RecordingWindow window;
  // The answer of the port probe; every port is there by default.
  std::function<PortAvailability(const std::string&)> probe = [](const std::string&) {
    return PortAvailability{true, 0, ""};
  };
  TReceiverSession session{{comm, sirf, nmea, sr, clock, window, [this](const std::string& n) { return probe(n); }}};
  SimLine line;

 private:
  std::string TakeWritten() {
    const std::string written = device->Written();
    if (written.size() <= forwarded_) return {};
    std::string fresh = written.substr(forwarded_);
    forwarded_ = written.size();
    return fresh;
  }

  size_t forwarded_ = 0;
};

}  // namespace testutil
