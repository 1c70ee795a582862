#include "desktop/session/ReceiverSession.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/session/ProtocolSearch.h"

namespace {

// Runs `fn` when the scope ends, however it ends.
template <typename F>
class Finally {
 public:
  explicit Finally(F fn) : fn_(std::move(fn)) {}
  ~Finally() { fn_(); }
  Finally(const Finally&) = delete;
  Finally& operator=(const Finally&) = delete;

 private:
  F fn_;
};

// The rate at which the search listens for the detectors.
constexpr uint32_t kListenBaud = 19200;

}  // namespace

TReceiverSession::TReceiverSession(TReceiverSessionParts parts)
    : comm_(parts.Comm),
      sirf_(parts.SiRF),
      nmea_(parts.NMEA),
      sr_(parts.SR),
      clock_(parts.Clock),
      window_(parts.Window),
      probePort_(std::move(parts.ProbePort)),
      protocol_(sr_.Protocol()) {
  if (!probePort_) probePort_ = [](const std::string& name) { return CheckPortAvailable(name); };
  sirf_.SetComm(&comm_);
  nmea_.Comm = &comm_;
  clock_.ProtocolTimer().SetInterval(kProtocolTimerInterval);
  clock_.ProtocolTimer().SetOnTimer([this] { ProtocolTimerTimer(); });
  clock_.DataLedTimer().SetOnTimer([this] { LED_DataTimerTimer(); });
  clock_.StaleTimer().SetOnTimer([this] { StaleTimerTimer(); });
}

TReceiverSession::~TReceiverSession() {
  // The clock may outlive the session (a test's fake clock does): no tick may find it gone.
  clock_.ProtocolTimer().SetOnTimer(nullptr);
  clock_.DataLedTimer().SetOnTimer(nullptr);
  clock_.StaleTimer().SetOnTimer(nullptr);
}

void TReceiverSession::SetLeds(const TSessionLeds& leds) {
  if (leds == leds_) return;
  leds_ = leds;
  window_.LedsChanged(leds_);
}

// ---- connecting and disconnecting

bool TReceiverSession::PortAvailable() {
  const PortAvailability probe = probePort_(comm_.ComName());
  // Missing, busy or not allowed: say why before offering the other ports, or the user is left
  // guessing what became of the configured one.
  if (!probe.available && !probe.reason.empty()) window_.ShowErrorBox(probe.reason);
  return probe.available;
}

void TReceiverSession::ApplyPortChoice(const TPortChoice& choice) {
  comm_.SetComName(choice.Port);
  if (choice.BaudRate) comm_.SetBaudRate(*choice.BaudRate);
  sr_.SetProtocol(choice.SiRF ? gpSiRF : gpNMEA);
}

void TReceiverSession::ConnectBtnDownChange(bool down) {
  if (!down) {
    comm_.SetConnected(false);
    clock_.ProtocolTimer().SetEnabled(false);
    window_.ReleaseConnectBtn();
    return;
  }
  // Whatever happens below, a port that is not open leaves the button up.
  Finally release([this] {
    if (!comm_.Connected()) window_.ReleaseConnectBtn();
  });
  if (closing_) return;
  if (!PortAvailable()) {
    const std::optional<TPortChoice> choice = ChoosePort();
    if (!choice) {
      window_.ReleaseConnectBtn();
      return;
    }
    ApplyPortChoice(*choice);
  }
  // The window may have begun to close while a box or the dialog was open.
  if (closing_) return;
  if (sr_.Protocol() == gpAutoDetect) comm_.SetBaudRate(kListenBaud);
  try {
    comm_.SetConnected(true);
    StartSearch();
  } catch (const std::exception& e) {
    window_.ShowErrorBox("Connect " + comm_.ComName() + " fail!!!\n" + e.what());
    window_.ReleaseConnectBtn();
  }
}

std::optional<TPortChoice> TReceiverSession::ChoosePort() {
  // No one is left to answer a dialog of a closing window.
  if (closing_) return std::nullopt;
  return window_.ChoosePort();
}

void TReceiverSession::CommDeviceLost(const EComPort& error) {
  // A dead line must not pass for a live one: the session ends as when the user lets go of
  // Connect, and then says why.
  ConnectBtnDownChange(false);
  window_.ShowErrorBox(PortLostText(comm_.ComName(), PortLostReason(error.WinErrorCode)));
}

void TReceiverSession::BeginClosing() { closing_ = true; }

void TReceiverSession::Close() {
  BeginClosing();
  clock_.ProtocolTimer().SetEnabled(false);
  clock_.DataLedTimer().SetEnabled(false);
  clock_.StaleTimer().SetEnabled(false);
  comm_.SetConnected(false);
}

void TReceiverSession::ForgetSynchronisation() {
  syncHold_.Forget();
  // The fix stands as the receiver last confirmed it, but the pace of its messages was learnt on
  // the line before, as Pelmarine's watch forgets it at a new rate or protocol.
  fixHold_.ForgetPace();
  failingSince_.reset();
  TSessionLeds leds = leds_;
  leds.Sync = false;
  SetLeds(leds);
  WatchClaims();
}

void TReceiverSession::ForgetLine() {
  ForgetSynchronisation();
  synchronised_ = false;
  fixHold_.Forget();
  TSessionLeds leds = leds_;
  leds.FixImage = 0;
  SetLeds(leds);
  WatchClaims();
}

void TReceiverSession::CommAfterOpen() {
  // Nothing is known of the line yet: the next message decoded lights the synchronisation LED, the
  // next position message sets the fix LED's picture.
  ForgetLine();
  TSessionLeds leds = leds_;
  leds.Com = true;
  leds.Fix = true;
  SetLeds(leds);
  // Nothing from an earlier session may be taken for the start of this one, and a switch announced
  // before cannot apply to a port that was opened since.
  sirf_.ClearBuffer();
  nmea_.ClearBuffer();
  sr_.FPendingSwitch = kSwitchNone;
}

void TReceiverSession::CommAfterClose() {
  // Nothing arrives on a closed port: the data LED does not wait for its timer.
  clock_.DataLedTimer().SetEnabled(false);
  clock_.StaleTimer().SetEnabled(false);
  ForgetLine();
  TSessionLeds leds = leds_;
  leds.Com = false;
  leds.Data = false;
  leds.Fix = false;
  SetLeds(leds);
  // No transmit-empty event will come for a closed port; left set, it would drop every later block.
  sr_.FPendingSwitch = kSwitchNone;
}

void TReceiverSession::CommComPortChange() { window_.PortLabelChanged(PortLabel(comm_.ComName())); }

void TReceiverSession::CommBaudRateChange() {
  window_.BaudRateLabelChanged(std::to_string(comm_.BaudRate()));
  // What decoded at the old rate says nothing of the new one.
  ForgetSynchronisation();
  // Bytes buffered at the old rate are noise at the new one; a half frame left over could hold up
  // the decoder long after the right rate was found.
  sirf_.ClearBuffer();
  nmea_.ClearBuffer();
}

// ---- the receive path

void TReceiverSession::CommRxChar(int Count) {
  // A block handed over before the window began to close reaches no display: they may be going.
  if (Count <= 0 || closing_) return;
  std::vector<uint8_t> block(static_cast<size_t>(Count));
  const int n = comm_.ReadBuffer(block.data(), Count);

  TSessionTimer& ledTimer = clock_.DataLedTimer();
  ledTimer.SetEnabled(false);
  const int64_t interval = DataLedInterval(Count, comm_.BaudRate()).value_or(0);
  ledTimer.SetInterval(static_cast<int>(std::min<int64_t>(interval, std::numeric_limits<int>::max())));
  ledTimer.SetEnabled(true);
  TSessionLeds leds = leds_;
  leds.Data = true;
  SetLeds(leds);
  dataSeen_ = true;

  if (sr_.FPendingSwitch != kSwitchNone || n <= 0) return;
  Route(block.data(), n);
}

void TReceiverSession::Route(const uint8_t* data, int n) {
  switch (sr_.Protocol()) {
    case gpSiRF:
      sirf_.AddData(data, n);
      sirf_.Decode();
      break;
    case gpNMEA:
      nmea_.AddData(data, n);
      nmea_.Decode();
      break;
    case gpAutoDetect:
      DetectBaudRate(data, n);
      break;
    case gpAutoProtocol:
      ScanForProtocolStart(data, n);
      break;
    case gpASCII:
    case gpBINARY:
      break;
  }
}

void TReceiverSession::DetectBaudRate(const uint8_t* data, int n) {
  uint32_t sirfBaud = 0;
  int32_t nmeaBaud = 0;
  const bool s = sirf_.DetectBaudRate(data, n, sirfBaud);
  const bool m = nmea_.DetectBaudRate(data, n, nmeaBaud);
  if (const auto d = DecideDetection(s, sirfBaud, m, static_cast<uint32_t>(nmeaBaud))) {
    comm_.SetBaudRate(d->baud);
    sr_.SetProtocol(d->sirf ? gpSiRF : gpNMEA);
  }
}

void TReceiverSession::ScanForProtocolStart(const uint8_t* data, int n) {
  const auto start = ScanForProtocol(data, static_cast<size_t>(n));
  if (!start) return;
  // Appended only: it is decoded together with the next block, which takes the protocol's branch.
  const int32_t rest = n - static_cast<int32_t>(start->offset);
  if (start->sirf) {
    sr_.SetProtocol(gpSiRF);
    sirf_.AddData(data + start->offset, rest);
  } else {
    sr_.SetProtocol(gpNMEA);
    nmea_.AddData(data + start->offset, rest);
  }
}

void TReceiverSession::LED_DataTimerTimer() {
  TSessionLeds leds = leds_;
  leds.Data = false;
  SetLeds(leds);
  clock_.DataLedTimer().SetEnabled(false);
}

// ---- the baud and protocol search

void TReceiverSession::StartSearch() {
  syncTicks_ = 0;
  dataSeen_ = false;
  synchronised_ = false;
  failingSince_.reset();
  clock_.ProtocolTimer().SetEnabled(true);
}

void TReceiverSession::ProtocolOk() {
  if (syncTicks_ == 0) syncTicks_ = 3;
  TSessionTimer& timer = clock_.ProtocolTimer();
  if (timer.Enabled()) timer.SetEnabled(false);
  synchronised_ = true;
  syncHold_.Confirm(NowMs());
  failingSince_.reset();
  TSessionLeds leds = leds_;
  leds.Sync = true;
  SetLeds(leds);
  WatchClaims();
}

void TReceiverSession::ProtocolFail() {
  if (syncTicks_ == 0) {
    clock_.ProtocolTimer().SetEnabled(true);  // a running timer keeps its phase
    TSessionLeds leds = leds_;
    leds.Sync = false;
    SetLeds(leds);
    return;
  }
  // While the search runs, its ticks decide. A synchronised line is searched again only when it has
  // carried nothing but failures for as long as the search itself would have listened to noise: a
  // bad burst between good ones is line noise, ten seconds of them a receiver at another rate.
  if (!synchronised_) return;
  const TTime now = clock_.Now();
  if (!failingSince_) {
    failingSince_ = now;
  } else if (now - *failingSince_ >= std::chrono::milliseconds(kFailuresBeforeSearchMs)) {
    StartSearch();
  }
}

void TReceiverSession::SRProtocolChange() {
  const TGPSProtocol protocol = sr_.Protocol();
  // A protocol that the detectors or the scan only guessed, or a switch not yet heard from, is not
  // a synchronised line: that takes a message decoded in it.
  if (protocol != protocol_) {
    protocol_ = protocol;
    ForgetSynchronisation();
  }
  window_.ProtocolChanged(protocol);
}

void TReceiverSession::ProtocolTimerTimer() {
  ++syncTicks_;
  TSessionTimer& timer = clock_.ProtocolTimer();
  if (ProtocolTick(syncTicks_, timer.Interval(), dataSeen_) == TTickAction::Listen) {
    comm_.SetBaudRate(kListenBaud);
    sr_.SetProtocol(gpAutoDetect);
    return;
  }
  // Nothing at all by 6 seconds, or no synchronisation by 10: let the user choose again.
  comm_.SetConnected(false);
  timer.SetEnabled(false);
  const std::optional<TPortChoice> choice = ChoosePort();
  if (!choice || closing_) {
    window_.ReleaseConnectBtn();
    return;
  }
  ApplyPortChoice(*choice);
  try {
    comm_.SetConnected(true);
    syncTicks_ = 0;
    dataSeen_ = false;
  } catch (const std::exception& e) {
    window_.ShowErrorBox(e.what());
    // The button would otherwise stay down over a closed port.
    window_.ReleaseConnectBtn();
  }
}

// ---- after a write

void TReceiverSession::CommTxEmpty() {
  // Let the command's bytes leave the line before the port or the protocol changes under them.
  clock_.Pause(TxEmptyPause(comm_.FLastWriteCount.load(), comm_.BaudRate()));
  Finally clear([this] { sr_.FPendingSwitch = kSwitchNone; });
  switch (sr_.FPendingSwitch) {
    case kSwitchMainPortBaud:
      comm_.SetBaudRate(sr_.FSerialPort.BaudRate);
      break;
    case kSwitchToNMEA:
      sr_.SetProtocol(gpNMEA);
      comm_.SetBaudRate(sr_.FSwitchNMEA.BaudRate);
      break;
    default:
      break;
  }
}

// ---- the fix LED, and claims that went stale

int64_t TReceiverSession::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now().time_since_epoch()).count();
}

void TReceiverSession::ShowFixLED(int image, unsigned message) {
  FixMessageHeard(message);
  fixHold_.Confirm(NowMs(), message);
  if (leds_.FixImage != image) {
    TSessionLeds leds = leds_;
    leds.FixImage = image;
    leds.Fix = true;
    SetLeds(leds);
  }
  WatchClaims();
}

void TReceiverSession::ConfirmFix(bool valid, unsigned message) {
  FixMessageHeard(message);
  // A dark LED claims nothing to confirm; and what a position message chose, another sentence that
  // says otherwise does not confirm (nor overrule: the picture is the position messages' to choose).
  if (leds_.FixImage != (valid ? kFixImageFix : kFixImageNoFix)) return;
  fixHold_.Confirm(NowMs(), message);
  WatchClaims();
}

void TReceiverSession::FixMessageHeard(unsigned message) {
  // The message decoded, and its protocol-ok confirms the line as any message does; the line's
  // claim learns from it too when it comes twice within one return (ClaimHold), as the fix's does.
  syncHold_.Confirm(NowMs(), message);
}

void TReceiverSession::WatchClaims() {
  int64_t due = ClaimHold::kNever;
  if (leds_.Sync) due = std::min(due, syncHold_.Deadline());
  if (leds_.FixImage != 0) due = std::min(due, fixHold_.Deadline());
  TSessionTimer& timer = clock_.StaleTimer();
  if (due == ClaimHold::kNever) {
    timer.SetEnabled(false);
    return;
  }
  // A tick that comes before the claims run out only sets the next one; a tick after it would show
  // a claim too long, so a deadline that moved closer restarts the timer.
  if (timer.Enabled() && staleDue_ <= due) return;
  const int64_t now = NowMs();
  const int64_t interval = std::clamp<int64_t>(due - now, 1, std::numeric_limits<int>::max());
  timer.SetEnabled(false);
  timer.SetInterval(static_cast<int>(interval));
  timer.SetEnabled(true);
  staleDue_ = now + interval;
}

void TReceiverSession::StaleTimerTimer() {
  const int64_t now = NowMs();
  TSessionLeds leds = leds_;
  if (leds.Sync && !syncHold_.Holds(now)) leds.Sync = false;
  // The dark picture: nothing is known of the fix, as before the first position message.
  if (leds.FixImage != 0 && !fixHold_.Holds(now)) leds.FixImage = 0;
  SetLeds(leds);
  clock_.StaleTimer().SetEnabled(false);
  WatchClaims();
}
