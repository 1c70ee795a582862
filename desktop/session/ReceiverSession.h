#pragma once
// TReceiverSession: the desktop program's side of the serial link, apart from the window.
//
//   - connecting and disconnecting (the Connect button), with the data-source dialog offered when
//     the configured port cannot be had;
//   - the receive path: each block read from the port lights the data LED and goes, by the
//     protocol of the settings record, to the SiRF or the NMEA decoder, to the baud detectors or to
//     the protocol scan; nothing while a receiver switch is pending;
//   - the baud and protocol search driven by the protocol timer: from the first tick on it listens
//     at 19200 baud for the detectors, and it gives up (closes the port and offers the dialog again)
//     at the tick at 6 s when no byte came, or at 10 s without synchronisation. It runs at connect,
//     and again when a synchronised line has carried nothing but failures for 10 s (a receiver
//     moved to another rate);
//   - the pause after every write, and the baud or protocol switch that a receiver command
//     announced in SR.FPendingSwitch, applied once the command has left the port;
//   - the port, data, synchronisation and fix LEDs as values (Leds()). The synchronisation and fix
//     LEDs claim only what decoded messages keep confirming at the receiver's own pace (ClaimHold):
//     the stale timer puts them out when the line falls silent or turns to noise, and a rate that
//     the detectors only guessed is not shown as synchronised until a message decodes at it.
//
// It takes the window's port, the two decoders, the settings record, a clock (timers, the pause and
// the present moment) and the window (TSessionWindow); it owns none of them. The decoders are given
// the port as their `Comm`. The session keeps its own time: it sets the protocol timer's period and
// binds the clock's timers to its handlers (protocol timer -> ProtocolTimerTimer, data LED timer ->
// LED_DataTimerTimer, stale timer -> StaleTimerTimer) for as long as it lives. The owner binds the
// other events to the handlers below, as the main window's form does:
//   Comm.OnAfterOpen -> CommAfterOpen          Comm.OnAfterClose -> CommAfterClose
//   Comm.OnRxChar -> CommRxChar                Comm.OnTxEmpty -> CommTxEmpty
//   Comm.OnComPortChange -> CommComPortChange  Comm.OnBaudRateChange -> CommBaudRateChange
//   Comm.OnDeviceLost -> CommDeviceLost
//   SiRF/NMEA.OnProtocolOk -> ProtocolOk       SiRF/NMEA.OnProtocolFail -> ProtocolFail
//   SR.OnProtocolChange -> SRProtocolChange
//   Connect button's down change -> ConnectBtnDownChange
//
// Threads: GUI thread only. The port's events arrive from its event thread through the main-thread
// dispatcher, which waits for each handler, so no handler overlaps another and nothing is locked.
// A handler the event thread delivered may change the port's BaudRate but never opens or closes it
// (closing waits for that very thread); only the button, the timer and the lost device's notice,
// which run from the event loop, open and close the port.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "desktop/session/SessionClock.h"
#include "desktop/session/SessionWindow.h"
#include "platform/ClaimHold.h"
#include "platform/PortNames.h"
#include "protocols/NMEA0183.h"
#include "protocols/SetRecord.h"
#include "protocols/SiRFProtocol.h"
#include "serial/ComPort.h"

struct TReceiverSessionParts {
  TCustomComPort& Comm;
  TSiRFProtocol& SiRF;
  TNMEA0183& NMEA;
  TSetRecord& SR;
  TSessionClock& Clock;
  TSessionWindow& Window;
  // Whether a port can be opened now, and why not (CheckPortAvailable by default).
  std::function<PortAvailability(const std::string& name)> ProbePort;
};

class TReceiverSession {
 public:
  explicit TReceiverSession(TReceiverSessionParts parts);
  ~TReceiverSession();
  TReceiverSession(const TReceiverSession&) = delete;
  TReceiverSession& operator=(const TReceiverSession&) = delete;

  // ---- state
  // Protocol-timer ticks since the search began; 3 once synchronised before any tick. Not 0: the
  // search has ticked or the protocol has synchronised, and a failure no longer starts the timer;
  // once synchronised, only 10 s of nothing but failures start the search again.
  int SyncTicks() const { return syncTicks_; }
  // A byte was received since connecting.
  bool DataSeen() const { return dataSeen_; }
  const TSessionLeds& Leds() const { return leds_; }

  // ---- handlers
  // The Connect button went down (connect) or up (disconnect).
  void ConnectBtnDownChange(bool down);
  // Whether the configured port can be opened now. When it cannot (missing, busy, no permission),
  // an error box says so, naming the device.
  bool PortAvailable();
  void CommAfterOpen();
  void CommAfterClose();
  void CommRxChar(int Count);
  void CommTxEmpty();
  void CommComPortChange();
  void CommBaudRateChange();
  void ProtocolOk();
  void ProtocolFail();
  void SRProtocolChange();
  void ProtocolTimerTimer();
  void LED_DataTimerTimer();
  // Puts out the synchronisation and fix LEDs whose claims no message has confirmed in time.
  void StaleTimerTimer();

  // The fix LED, for the position messages: picture `image` of ImageList2 (1 no fix, 3 fix), lit;
  // nothing when it shows that picture already. It holds while messages that carry the fix state
  // confirm it (ClaimHold); then it shows the dark picture again, as before the first. `message`
  // is the one that chose it (ClaimHold::kGGA, kNavigation).
  void ShowFixLED(int image, unsigned message);
  // A message that carries the fix state but chooses no picture (ClaimHold::kRMC, kGLL): it
  // confirms the picture shown when it says the same (`valid` with the fix picture, not with the
  // other).
  void ConfirmFix(bool valid, unsigned message);

  // The port's device went away (a receiver pulled off the port): the session ends as when the
  // user lets go of Connect, then the error is shown with the port and why it was lost. The port
  // posts this from the event loop, never from inside a handler it delivered, so closing the port
  // here is safe.
  void CommDeviceLost(const EComPort& error);

  // The window has begun to close (a close request, a termination signal): from now on the session
  // opens no port, offers no dialog and drops the blocks the port still hands over, whose displays
  // may be going. The port stays open until Close, which runs from the event loop.
  void BeginClosing();
  // The window closes: as BeginClosing, and the timers stop and the port closes.
  void Close();

 private:
  std::optional<TPortChoice> ChoosePort();
  void ApplyPortChoice(const TPortChoice& choice);
  void Route(const uint8_t* data, int n);
  void DetectBaudRate(const uint8_t* data, int n);
  void ScanForProtocolStart(const uint8_t* data, int n);
  void SetLeds(const TSessionLeds& leds);
  // The baud and protocol search from its start, as at connect.
  void StartSearch();
  // What decoded before says nothing of the line at a new rate or in a new protocol, and the pace
  // learnt before is of another line (ClaimHold: when to forget).
  void ForgetSynchronisation();
  // Nothing shown so far holds for a port that opened or closed.
  void ForgetLine();
  // A message that carries the fix state decoded (ClaimHold's bit for it).
  void FixMessageHeard(unsigned message);
  // Has the stale timer tick when the first claim that is up runs out, or stops it when none is.
  void WatchClaims();
  // Milliseconds of the session's clock, as the claims count them.
  int64_t NowMs() const;

  TCustomComPort& comm_;
  TSiRFProtocol& sirf_;
  TNMEA0183& nmea_;
  TSetRecord& sr_;
  TSessionClock& clock_;
  TSessionWindow& window_;
  std::function<PortAvailability(const std::string&)> probePort_;

  using TTime = std::chrono::steady_clock::time_point;

  int syncTicks_ = 0;
  bool dataSeen_ = false;
  bool closing_ = false;
  // The search ended with a decoded message and has not begun again since.
  bool synchronised_ = false;
  // How long the synchronisation LED's claim holds, by the messages decoded at the present rate
  // and protocol; and the fix LED's, by the messages that carried the fix state since the port
  // opened.
  ClaimHold syncHold_;
  ClaimHold fixHold_;
  // When the stale timer ticks next, while it runs (NowMs() time).
  int64_t staleDue_ = 0;
  // The first failure since the last message decoded at the present rate and protocol.
  std::optional<TTime> failingSince_;
  TGPSProtocol protocol_;  // the protocol the LEDs were last shown for
  TSessionLeds leds_;
};
