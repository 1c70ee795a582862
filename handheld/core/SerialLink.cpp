#include "handheld/core/SerialLink.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "handheld/core/PortText.h"
#include "platform/PortNames.h"
#include "platform/TtyDevice.h"

namespace handheld {
namespace {

// The LED stays lit this long per chunk, so that a flash can be seen; it also lets bytes gather
// into larger chunks.
constexpr int kLedMs = 25;

std::string Fill(const char* pattern, const std::string& text) {
  std::string out = pattern;
  const size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, text);
  return out;
}

// Why the reader lost its port: a hang-up (which reads as EIO), or the error of the wait or read.
std::string LostReason(bool hungUp, int error) { return PortLostReason(hungUp && error == 0 ? EIO : error); }

SerialLineSettings LineAt(int32_t baud) {
  SerialLineSettings line;
  line.baudRate = static_cast<uint32_t>(baud);
  line.dataBits = 8;
  line.parity = SerialParity::None;
  line.stopBits = SerialStopBits::One;
  line.dtr = SerialLineControl::Off;
  line.rts = SerialLineControl::Off;
  return line;
}

}  // namespace

SerialLink::SerialLink(HandheldUi& ui, DeviceFactory factory, LinkClock* clock)
    : ui_(ui),
      factory_(std::move(factory)),
      clock_(clock ? *clock : SteadyLinkClock::Instance()),
      display_(protocol_, portOpen_) {
  if (!factory_) factory_ = [] { return std::make_unique<TtyDevice>(); };
  display_.Attach(nmea_, sirf_);
}

SerialLink::~SerialLink() {
  stop_.Signal();
  wake_.Signal();
  if (reader_.joinable()) reader_.join();
  if (device_) device_->Close();
}

std::string SerialLink::DeviceName() const { return DeviceNameOf(portString_); }

bool SerialLink::ConnectPort() {
  if (portOpen_.load()) return true;
  const std::string path = DevicePathOf(DeviceName(), devRoot_);
  const PortAvailability allowed = CheckPortAllowed(path, sysRoot_, devRoot_);
  if (!allowed.available) {
    ui_.ShowMessage(Fill("Couldn't open the %s port!", portString_) + "\n" + allowed.reason, "Error!");
    return false;
  }
  std::unique_ptr<SerialDevice> device = factory_();
  const int32_t baud = portBaudRate_.load();
  int error = path.empty() ? ENOENT : device->Open(path);
  if (error != 0) {
    std::string text = Fill("Couldn't open the %s port!", portString_);
    if (!path.empty()) text += "\n" + PortOpenFailureReason(path, error);
    ui_.ShowMessage(text, "Error!");
    return false;
  }
  error = baud > 0 ? device->ApplyLineSettings(LineAt(baud)) : EINVAL;
  if (error != 0) {
    device->Close();
    ui_.ShowMessage(Fill("Couldn't configure the %s port!", portString_) + "\n" + std::strerror(error),
                    "Error!");
    return false;
  }
  device->Flush(true, true);
  {
    // No reader runs now; a new connection starts from empty parser buffers, claiming nothing.
    std::lock_guard<std::mutex> lock(receiveLock_);
    nmea_.ClearBuffer();
    sirf_.ClearBuffer();
    display_.TakeReport();
    watch_.Start();
    watchedBaud_ = baud;
    watchedProtocol_ = protocol_.load();
    // A pause before this connection is none of its time; one that goes on holds its claims.
    bool pausedNow = false;
    pausedSeen_ = PausedMs(clock_.NowMs(), pausedNow);
    watch_.PassPaused(0, pausedNow);
  }
  stop_.Clear();
  wake_.Clear();
  device_ = std::move(device);
  ++generation_;
  portOpen_.store(true);
  try {
    reader_ = std::thread(&SerialLink::ReaderLoop, this, device_.get(), generation_);
  } catch (const std::system_error& e) {
    portOpen_.store(false);
    device_->Close();
    device_.reset();
    ui_.ShowMessage(std::string("Couldn't open ReadThread!\n") + e.what(), "Error!");
    return false;
  }
  ui_.SetConnectedLook(true);
  ui_.SetListRedraw(false);
  ui_.SetStatusText(0, "Connect...");
  {
    std::lock_guard<std::mutex> lock(lineLock_);
    ShowPortStatus();
  }
  return true;
}

bool SerialLink::DisconnectPort() {
  if (!portOpen_.load() && !device_) return true;
  stop_.Signal();
  wake_.Signal();
  if (reader_.joinable()) reader_.join();
  portOpen_.store(false);
  {
    std::lock_guard<std::mutex> lock(lineLock_);
    if (device_) device_->Close();
    device_.reset();
  }
  ui_.SetConnectedLook(false);
  ui_.SetListRedraw(true);
  ui_.SetStatusText(0, "Disconnect");
  // No message comes through a closed port to confirm a fix.
  ui_.SetStatusText(3, "Unfixed");
  return true;
}

void SerialLink::OnPortLost(uint64_t generation, const std::string& reason) {
  if (generation != generation_ || !portOpen_.load()) return;
  DisconnectPort();
  ui_.ShowMessage(PortLostText(portString_, reason), "Error!");
}

void SerialLink::SetReceivePaused(bool paused) {
  {
    std::lock_guard<std::mutex> lock(pauseLock_);
    const int64_t now = clock_.NowMs();
    if (paused && !pausedSince_) pausedSince_ = now;
    if (!paused && pausedSince_) {
      pausedMs_ += now - *pausedSince_;
      pausedSince_.reset();
    }
    paused_.store(paused);
  }
  // The reader's deadline changes with it: none while paused, the claims' again from the resume.
  wake_.Signal();
}

int64_t SerialLink::PausedMs(int64_t now, bool& pausedNow) {
  std::lock_guard<std::mutex> lock(pauseLock_);
  pausedNow = pausedSince_.has_value();
  return pausedMs_ + (pausedSince_ ? now - *pausedSince_ : 0);
}

bool SerialLink::WritePort(const void* bytes, size_t length) {
  if (!portOpen_.load() || !device_) return false;
  size_t written = 0;
  // The line needs about a millisecond per byte at 9600; allow ten, plus a tenth of a second.
  const int timeoutMs = 100 + 10 * static_cast<int>(length);
  return device_->Write(bytes, length, timeoutMs, written) == 0 && written == length;
}

int SerialLink::PauseMs(size_t length) const {
  const int32_t baud = portBaudRate_.load();
  if (baud <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(length) * 30000 / baud);
}

bool SerialLink::SetPortBaudRate(int32_t baud) {
  bool ok = false;
  {
    std::lock_guard<std::mutex> lock(lineLock_);
    ok = ApplyRate(baud);
    ShowPortStatus();
  }
  // What the reader's watch learnt of the line at the old rate is of another line: it forgets it.
  if (ok) wake_.Signal();
  return ok;
}

void SerialLink::StepScanRate(int32_t baud) {
  // The reader looks at its watch right after the chunk that stepped the rate, so it needs no wake.
  std::lock_guard<std::mutex> lock(lineLock_);
  ApplyRate(baud);
  ShowPortStatus();
  if (device_) device_->Flush(true, false);
}

bool SerialLink::ApplyRate(int32_t baud) {
  if (baud <= 0) return false;
  if (!device_ || !device_->IsOpen()) {
    portBaudRate_.store(baud);
    return false;
  }
  if (device_->ApplyLineSettings(LineAt(baud)) != 0) return false;
  portBaudRate_.store(baud);
  // Bytes buffered at the old rate are noise at the new one.
  clearParsers_.store(true);
  return true;
}

void SerialLink::ShowPortStatus() {
  ui_.SetStatusText(1, DeviceName());
  ui_.SetStatusText(2, std::to_string(portBaudRate_.load()));
}

bool SerialLink::FeedReceiver(const uint8_t* bytes, size_t count) {
  if (clearParsers_.exchange(false)) {
    nmea_.ClearBuffer();
    sirf_.ClearBuffer();
  }
  switch (protocol_.load()) {
    case psSiRF:
      sirf_.AddData(bytes, count);
      sirf_.Decode();
      break;
    case psNMEA:
      nmea_.AddData(bytes, count);
      nmea_.Decode();
      break;
    case psAutoScan: {
      scanByteCount_ += count;
      nmea_.AddData(bytes, count);
      sirf_.AddData(bytes, count);
      if (scanByteCount_ < kScanStepBytes) break;
      scanByteCount_ = 0;
      // A complete frame or sentence, even one with a bad checksum, holds the rate for this step.
      if (sirf_.Decode()) break;
      if (nmea_.Decode()) break;
      // The index moves only with the rate, so a held step never makes the scan skip a rate.
      const int next = (scanBaudIndex_.load() + 1) % static_cast<int>(BaudTable.size());
      scanBaudIndex_.store(next);
      StepScanRate(BaudTable[static_cast<size_t>(next)]);
      break;
    }
    default:
      break;
  }
  return true;
}

bool SerialLink::WatchLine() {
  const int64_t now = clock_.NowMs();
  bool pausedNow = false;
  const int64_t pausedMs = PausedMs(now, pausedNow);
  watch_.PassPaused(pausedMs - pausedSeen_, pausedNow);
  pausedSeen_ = pausedMs;
  // The messages of this look came at the rate and in the protocol of now: the change came first.
  const int32_t baud = portBaudRate_.load();
  const int32_t protocol = protocol_.load();
  if (baud != watchedBaud_ || protocol != watchedProtocol_) {
    watch_.LineChanged();
    watchedBaud_ = baud;
    watchedProtocol_ = protocol;
  }
  const LineReport seen = display_.TakeReport();
  if (seen.scanEnded) scanFound_.store(true);
  // A message in the same chunk as the noise says the line is good: it is taken last.
  if (seen.noise) watch_.NoiseSeen(now);
  if (seen.message) watch_.MessageSeen(now, seen.fixMessages, seen.fixRepeated);
  if (seen.fix) watch_.FixSeen(now, *seen.fix, seen.fixMessages, seen.fixRepeated);
  watch_.SetRescanArmed(scanFound_.load() && protocol_.load() != psAutoScan);
  const LineWatch::Due due = watch_.Check(now);
  if (due.dropSync) display_.DropSyncClaim();
  if (due.dropFix) display_.DropFixClaim();
  if (due.rescan) {
    // The receiver no longer talks at this rate or in this protocol (another program switched it,
    // or it restarted at its default): the scan looks for it, as at connect.
    protocol_.store(psAutoScan);
    display_.Pending().SetStatusText(0, "Connect...");
    display_.Pending().scanChecked = true;
  }
  return due.Any();
}

void SerialLink::ReaderLoop(SerialDevice* device, uint64_t generation) {
  uint8_t buffer[kChunk + 1];
  for (;;) {
    int64_t deadline = LinkClock::kNever;
    {
      std::lock_guard<std::mutex> lock(receiveLock_);
      deadline = watch_.NextDeadline();
    }
    const SerialWait wait = clock_.Wait(*device, wake_, deadline);
    if (wait.woken || wake_.IsSignalled()) {
      if (stop_.IsSignalled()) return;
      wake_.Clear();
      // Signalled before the wake event: a stop that came while it was cleared is seen here.
      if (stop_.IsSignalled()) return;
      // A pause began or ended (the claims stand still from now, or count on), or the rate or the
      // protocol changed (what was learnt of the line before is forgotten).
      std::lock_guard<std::mutex> lock(receiveLock_);
      if (WatchLine()) ui_.ShowChanges(display_.TakeBatch());
      continue;
    }
    if (wait.hungUp || wait.error != 0) {
      ui_.PortLost(generation, LostReason(wait.hungUp, wait.error));
      return;
    }
    std::lock_guard<std::mutex> lock(receiveLock_);
    if (!wait.readable) {
      // A deadline of the watch: no chunk, no LED; only what ran out.
      if (WatchLine()) ui_.ShowChanges(display_.TakeBatch());
      continue;
    }
    size_t got = 0;
    const int error = device->Read(buffer, kChunk, got);
    if (error == EIO) {
      ui_.PortLost(generation, LostReason(false, error));
      return;
    }
    if (error != 0) {
      got = 0;
      display_.Pending().AddListLine("Port Read File Error!\r\n");
    }
    buffer[got] = 0;
    // The LED is lit for the chunk's first kLedMs; what the chunk changed comes with the dark LED,
    // in one post, and the next read waits another kLedMs.
    DisplayBatch lit;
    lit.led = true;
    ui_.ShowChanges(std::move(lit));
    clock_.Pause(kLedMs, stop_);
    if (!paused_.load()) {
      display_.Pending().listRedraw = false;
      FeedReceiver(buffer, got);
    }
    WatchLine();
    DisplayBatch changes = display_.TakeBatch();
    changes.led = false;
    ui_.ShowChanges(std::move(changes));
    clock_.Pause(kLedMs, stop_);
  }
}

}  // namespace handheld
