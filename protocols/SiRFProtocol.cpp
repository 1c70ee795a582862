// The component's receive path (buffer, frame search and check), baud-rate recognition and log file.
#include "protocols/SiRFProtocol.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "protocols/ReceiveBuffer.h"
#include "protocols/SiRFFrame.h"

namespace {

// The component's own texts, shown as they stand ("no message to analyse" for an empty buffer);
// kept as UTF-8 like every text here.
const char* const kNoDataText = "SiRF: 沒有訊息可供分析";
const char* const kLengthErrorText = "SiRF: Playload Length Error.";
const char* const kChecksumErrorText = "SiRF: Message Checksum Error.";
const char* const kEndErrorText = "SiRF: End Sequence Error.";

// Decode needs more than this many bytes after the parse position before it tries a frame.
constexpr size_t kMinParse = 10;

uint16_t BE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// A payload length that a real frame can have: at least the message ID, and short enough that the
// buffer can hold the frame.
bool PlausibleLength(uint16_t n) { return n != 0 && n + kSiRFFrameOverhead <= TSiRFProtocol::kMaxFrame; }

}  // namespace

TSiRFProtocol::~TSiRFProtocol() {
  // A destructor must not throw: a failing closing line is lost, but the file is closed regardless.
  try {
    SetLog(false);
  } catch (...) {
  }
}

// ---------------------------------------------------------------- receiving

void TSiRFProtocol::AddData(const void* Data, int32_t Count) {
  if (!Connected()) return;
  if (Count <= 0 || Data == nullptr) return;
  const size_t dropped = AppendKeepingNewest(FRxBuffer, static_cast<const uint8_t*>(Data),
                                             static_cast<size_t>(Count), kMaxRxBuffer);
  FMsgLength = static_cast<uint16_t>(FRxBuffer.size());
  // The parse position is left alone: Decode starts from the front anyway, and a handler that feeds
  // bytes in the middle of a Decode must not make it parse the frames before them again.
  if (dropped != 0) {
    FErrorStr = ReceiveBufferFullText("SiRF", dropped);
    DeliverError(FErrorStr);
  }
}

// MsgLength is writable and is not lowered by the compaction, so the parse never trusts it beyond
// the bytes actually held.
size_t TSiRFProtocol::ParseBound() const { return std::min<size_t>(FMsgLength, FRxBuffer.size()); }

bool TSiRFProtocol::Decode() {
  if (FMsgLength == 0 || FRxBuffer.empty()) {
    FValid = false;
    FErrorStr = kNoDataText;
    return false;
  }
  // The parsed bytes are dropped once, at the end of the pass, and the unparsed tail is kept even
  // when a handler throws, so the same frame is not delivered again.
  struct Compactor {
    TSiRFProtocol* self;
    ~Compactor() { self->CompactBuffer(); }
  } compactor{this};

  FOffset = 0;
  bool result = false;
  // A bad frame costs only itself: the frames behind it are parsed in the same pass, so that a noisy
  // line cannot pile up a backlog.
  while (FOffset + kMinParse < ParseBound()) {
    const TStepResult step = DecodeStep();
    if (step == TStepResult::Stop) break;
    if (step == TStepResult::Good) result = true;
  }
  return result;
}

TSiRFProtocol::TStepResult TSiRFProtocol::DecodeStep() {
  if (FindSync()) return CheckFrame();
  if (OnProtocolFail) OnProtocolFail(this);
  FValid = false;
  LoseSync();
  return TStepResult::Stop;
}

bool TSiRFProtocol::FindSync() {
  const size_t bound = ParseBound();
  if (bound < kSiRFFrameOverhead) return false;
  const size_t last = bound - kSiRFFrameOverhead;
  const uint8_t* buf = FRxBuffer.data();
  for (size_t i = FOffset; i <= last; ++i) {
    if (buf[i] != kSiRFStart1) {
      // Noise between frames (and text before the first) is skipped a block at a time.
      const void* start = std::memchr(buf + i + 1, kSiRFStart1, last - i);
      if (start == nullptr) break;
      i = static_cast<size_t>(static_cast<const uint8_t*>(start) - buf);
    }
    if (buf[i + 1] != kSiRFStart2) continue;
    // An implausible length means these two bytes are not a start sequence: search on.
    if (!PlausibleLength(BE16(buf + i + 2))) continue;
    FOffset = i;
    return true;
  }
  return false;
}

// No start sequence in the scanned range: the noise goes with the next compaction. A start sequence
// may already have begun in the last bytes, which the scan does not reach; those are kept so that
// the frame behind them is not lost with the noise.
void TSiRFProtocol::LoseSync() {
  const size_t bound = ParseBound();
  size_t keep = bound;
  const size_t from = std::max(FOffset, bound >= kSiRFFrameOverhead ? bound - kSiRFFrameOverhead + 1 : 0);
  for (size_t i = from; i < bound; ++i) {
    if (FRxBuffer[i] == kSiRFStart1 && (i + 1 == bound || FRxBuffer[i + 1] == kSiRFStart2)) {
      keep = i;
      break;
    }
  }
  FOffset = keep;
}

TSiRFProtocol::TStepResult TSiRFProtocol::CheckFrame() {
  FValid = true;
  const size_t bound = ParseBound();
  FPayloadLength = BE16(FRxBuffer.data() + FOffset + 2);
  if (FPayloadLength > bound - kSiRFFrameOverhead - FOffset) {
    // Incomplete: keep it whole, from its start sequence, for the next chunk.
    FValid = false;
    FErrorStr = kLengthErrorText;
    return TStepResult::Stop;
  }
  FPayload = FOffset + 4;
  const uint8_t* payload = FRxBuffer.data() + FPayload;
  const uint8_t* tail = payload + FPayloadLength;
  if (SiRFChecksum(payload, FPayloadLength) != BE16(tail)) {
    FErrorStr = kChecksumErrorText;
    DeliverError(FErrorStr);
    FValid = false;
  }
  if (tail[2] != kSiRFEnd1 || tail[3] != kSiRFEnd2) {
    FErrorStr = kEndErrorText;
    DeliverError(FErrorStr);
    FValid = false;
  }
  if (!FValid) {
    // A frame that fails its checksum or end sequence cannot vouch for its length either: the start
    // may be noise, or its length corrupted so that its claimed end lands on a later frame's end
    // sequence. The frames inside the span it claimed may be real, so the search goes on from the
    // byte after the start, and a bad frame costs only itself.
    FOffset += 1;
    return TStepResult::Bad;
  }
  FOffset += FPayloadLength + kSiRFFrameOverhead;
  if (OnProtocolOk) OnProtocolOk(this);
  FMessage.assign(payload, tail);
  DecodeMessage();
  return TStepResult::Good;
}

void TSiRFProtocol::CompactBuffer() {
  if (FOffset >= FRxBuffer.size())
    FRxBuffer.clear();
  else
    FRxBuffer.erase(FRxBuffer.begin(), FRxBuffer.begin() + FOffset);
  FOffset = 0;
}

void TSiRFProtocol::ClearBuffer() {
  FRxBuffer.clear();
  FOffset = 0;
}

// ---------------------------------------------------------------- baud rate

bool TSiRFProtocol::DetectBaudRate(const void* Data, int32_t Count, uint32_t& Baud) const {
  // What a port listening at 19200 baud makes of the start of the receiver's SiRF output at each rate.
  struct Pattern {
    std::vector<uint8_t> bytes;
    uint32_t baud;
  };
  static const Pattern kPatterns[] = {
      {{0x00, 0xF8, 0x80, 0x00, 0xF8, 0x00, 0x00}, 4800},
      {{0x00, 0x1E, 0x60, 0x00}, 9600},
      {{0x00, 0x7E, 0x06, 0x7E}, 9600},
      {{0xA0, 0xA2}, 19200},
      {{0xA8}, 38400},
      {{0xAC}, 38400},
      {{0x2C}, 57600},
  };
  if (Data == nullptr || Count <= 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(Data);
  for (const auto& p : kPatterns) {
    if (static_cast<size_t>(Count) >= p.bytes.size() &&
        std::equal(p.bytes.begin(), p.bytes.end(), bytes)) {
      Baud = p.baud;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- log file

namespace {

// The date and time as the user's locale writes them (short date, long time).
std::string LogStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[64] = "";
  char time[64] = "";
  std::strftime(date, sizeof date, "%x", &local);
  std::strftime(time, sizeof time, "%X", &local);
  return std::string(date) + " at " + time;
}

}  // namespace

// Lines end in CR LF like the program's other saved text, so the log reads the same on every system.
void TSiRFProtocol::WriteLogLine(const std::string& line) {
  const std::string text = line + "\r\n";
  if (std::fwrite(text.data(), 1, text.size(), FLogFile.get()) != text.size() ||
      std::fflush(FLogFile.get()) != 0)
    throw std::system_error(errno, std::generic_category(), "Cannot write log file " + FLogPath);
}

void TSiRFProtocol::SetLog(bool Value) {
  if (Value == FLog) return;
  if (Value) {
    if (FLogFileName.empty()) return;
    std::FILE* f = std::fopen(FLogFileName.c_str(), "wbe");
    if (f == nullptr)
      throw std::system_error(errno, std::generic_category(), "Cannot open log file " + FLogFileName);
    FLogFile.reset(f);
    FLogPath = FLogFileName;
    try {
      WriteLogLine("Zelkori GPS Monitor Version 1.0 log file opened " + LogStamp());
      WriteLogLine("");
    } catch (...) {
      FLogFile.reset();
      throw;
    }
    FLog = true;
    return;
  }
  // Closing needs no file name: an open log is always closed, even after LogFileName was emptied.
  FLog = false;
  try {
    WriteLogLine("");
    WriteLogLine("Log file closed " + LogStamp());
  } catch (...) {
    FLogFile.reset();
    throw;
  }
  std::FILE* f = FLogFile.release();
  if (std::fclose(f) != 0)
    throw std::system_error(errno, std::generic_category(), "Cannot close log file " + FLogPath);
}
