#pragma once
// The handheld program's only path to the receiver: opens the port named by the port text, runs the
// reader thread that feeds the received bytes to the parser of the current protocol, searches the
// baud rate and protocol while the state is psAutoScan, changes the rate and writes commands.
//
// Threads:
//  - the user-interface thread calls ConnectPort, DisconnectPort, SetPortBaudRate, WritePort and
//    the setters; it owns the device object, PortString and the reader's start and end;
//  - one reader thread per connection (ReaderLoop): waits for input, its wake event or the next
//    deadline of its line watch, reads at most 2047 bytes per chunk and, under ReceiveLock, lights
//    the LED, feeds the parsers (whose callbacks gather the chunk's changes in one batch), runs the
//    scan and posts the batch with the LED dark: two posts to the window per chunk. After each
//    chunk, at a deadline and when the user pauses or resumes receiving, it posts what the watch
//    dropped (a claim of a synchronised line or a fix that no message confirmed in time) and, on a
//    line the scan had found that carries only bytes that decode to nothing, starts the scan
//    again. A new rate or protocol wakes it too, for the watch to forget the line before. It never
//    waits for the window. Its time (the LED's pauses, the deadlines) is the link's clock.
//  DisconnectPort signals the stop event and then the wake event, joins the reader and only then
//  closes the port, so a reader never outlives its port and two readers never share one. The wake
//  event alone only has the reader look at the pause, the rate and the protocol again; the LED's
//  pauses end early only for a stop, so pausing or resuming never shortens a flash.
//
// Locks:
//  - receiveLock_ (ReceiveLock): the parsers, their display callbacks' batch, the scan counters and
//    the line watch, held by the reader around each chunk and each deadline; the user-interface
//    thread takes it only while no reader runs (to clear the parsers and start the watch).
//  - lineLock_: the port's line setting together with PortBaudRate and the status texts that show
//    it, so the scan on the reader and a page on the user-interface thread cannot interleave.
//  - pauseLock_: the times of the user's pauses (pausedMs_, pausedSince_), written by the
//    user-interface thread and read by the reader when it looks at its claims.
// CurrentProtocol, PortBaudRate, ReceivePaused and whether the protocol was found by the scan are
// atomics: both threads read and write them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "handheld/core/DisplayCallbacks.h"
#include "handheld/core/HandheldUi.h"
#include "handheld/core/LineWatch.h"
#include "handheld/core/LinkClock.h"
#include "handheld/core/NmeaParser.h"
#include "handheld/core/ProtocolState.h"
#include "handheld/core/SirfParser.h"
#include "platform/SerialDevice.h"
#include "platform/WakeEvent.h"

namespace handheld {

class SerialLink {
 public:
  using DeviceFactory = std::function<std::unique_ptr<SerialDevice>()>;
  static constexpr size_t kChunk = 2047;
  static constexpr size_t kScanStepBytes = 128;

  // `factory` makes the device for each connection (the Linux tty by default; tests give fakes);
  // `clock` keeps the reader's time (the steady clock by default) and must outlive the link.
  explicit SerialLink(HandheldUi& ui, DeviceFactory factory = {}, LinkClock* clock = nullptr);
  ~SerialLink();  // disconnects
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // --- user-interface thread ---
  // Opens PortString at PortBaudRate and starts the reader; false (after telling the user why)
  // when the port is the system console (never opened), cannot be opened or set up, or no reader
  // can be started.
  bool ConnectPort();
  // Stops and joins the reader, then closes the port. True when no port is open afterwards.
  bool DisconnectPort();
  // The port of connection `generation` went away (`reason` says how): when that is the connection
  // open now, disconnects and tells the user which port was lost and why, once (a late report of
  // an older connection, or of one already closed, is ignored).
  void OnPortLost(uint64_t generation, const std::string& reason);
  bool IsOpen() const { return portOpen_.load(); }
  uint64_t Generation() const { return generation_; }
  // Writes the whole command within its time limit; false when no port is open or it failed.
  bool WritePort(const void* bytes, size_t length);
  bool WritePort(const std::string& text) { return WritePort(text.data(), text.size()); }
  // How long a command of `length` bytes takes on the line at PortBaudRate: length x 30000 / baud ms.
  int PauseMs(size_t length) const;

  // Where the device nodes and the kernel's console list are (the machine's by default; tests give
  // trees of their own).
  void SetSystemRoots(std::string sysRoot, std::string devRoot) {
    sysRoot_ = std::move(sysRoot);
    devRoot_ = std::move(devRoot);
  }

  const std::string& PortString() const { return portString_; }
  void SetPortString(std::string text) { portString_ = std::move(text); }
  // The device part of PortString ("COM1:", "ttyUSB0", "/dev/pts/3").
  std::string DeviceName() const;

  // --- either thread ---
  // Sets the open port's rate. A rate of 0 or less, or one the port refuses, is not stored: the
  // status shows the rate the port really runs at. With no port open the rate is just stored.
  bool SetPortBaudRate(int32_t baud);
  int32_t PortBaudRate() const { return portBaudRate_.load(); }
  void SetStoredBaudRate(int32_t baud) { if (baud > 0) portBaudRate_.store(baud); }
  int32_t CurrentProtocol() const { return protocol_.load(); }
  // A protocol chosen (by the user, a command page, the data file): the scan did not find it, so a
  // failing line is not scanned again.
  void SetCurrentProtocol(int32_t state) {
    scanFound_.store(false);
    protocol_.store(IsProtocolState(state) ? state : psAutoScan);
    // Another protocol is another line: the reader's watch forgets what it learnt of this one.
    wake_.Signal();
  }
  bool ReceivePaused() const { return paused_.load(); }
  // Received bytes are read and dropped while paused; what the status claims stands meanwhile and
  // counts on from the resume.
  void SetReceivePaused(bool paused);
  int ScanBaudIndex() const { return scanBaudIndex_.load(); }

  // Hands one chunk to the parser(s) of CurrentProtocol and runs the scan. Reader thread, under
  // ReceiveLock (public so that the scan can be driven without a port).
  bool FeedReceiver(const uint8_t* bytes, size_t count);

  HandheldUi& Ui() { return ui_; }
  DisplayCallbacks& Display() { return display_; }

 private:
  void ReaderLoop(SerialDevice* device, uint64_t generation);
  // Under receiveLock_: takes what the decoded messages confirmed, and drops what has run out.
  // True when it dropped something or started the scan again.
  bool WatchLine();
  bool ApplyRate(int32_t baud);  // under lineLock_
  // The scan's next rate, set by the reader, with what was read at the old one dropped.
  void StepScanRate(int32_t baud);
  void ShowPortStatus();          // under lineLock_
  // How long receiving has been paused in all, up to `now`; and whether it is paused now.
  int64_t PausedMs(int64_t now, bool& pausedNow);

  HandheldUi& ui_;
  DeviceFactory factory_;
  LinkClock& clock_;
  std::unique_ptr<SerialDevice> device_;
  std::string portString_ = "Serial   COM1:";
  std::string sysRoot_ = "/sys";
  std::string devRoot_ = "/dev";
  std::atomic<int32_t> portBaudRate_{9600};
  std::atomic<int32_t> protocol_{psAutoScan};
  std::atomic<bool> paused_{false};
  std::atomic<bool> portOpen_{false};
  std::atomic<bool> clearParsers_{false};  // set on a rate change, served by the reader
  std::atomic<bool> scanFound_{false};     // the protocol now set was found by the scan
  uint64_t generation_ = 0;

  std::mutex receiveLock_;
  std::mutex lineLock_;
  NmeaParser nmea_;
  SirfParser sirf_;
  DisplayCallbacks display_;
  std::atomic<int> scanBaudIndex_{0};
  size_t scanByteCount_ = 0;
  LineWatch watch_;
  int64_t pausedSeen_ = 0;  // PausedMs at the watch's last look (under receiveLock_)
  // The rate and protocol at the watch's last look (under receiveLock_): when either has changed
  // since, the watch forgets what it learnt of the line before.
  int32_t watchedBaud_ = 0;
  int32_t watchedProtocol_ = psAutoScan;

  std::mutex pauseLock_;
  int64_t pausedMs_ = 0;                // the pauses that ended
  std::optional<int64_t> pausedSince_;  // when the pause now on began

  WakeEvent stop_;  // the reader is to end
  // The reader is to look again: a stop, a pause begun or ended, a new rate or protocol.
  WakeEvent wake_;
  std::thread reader_;
};

}  // namespace handheld
