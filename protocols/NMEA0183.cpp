#include "protocols/NMEA0183.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "protocols/NMEAChecksum.h"
#include "protocols/NMEAItems.h"
#include "protocols/ReceiveBuffer.h"

namespace {

constexpr char kNotAvailable[] = "NMEA: Not Message Available.";
constexpr char kStartSymbolError[] = "NMEA: Start Symbol Error.";

// What a port at 19200 baud reads of a "$" sent at other rates, in the order they are tried.
struct TBaudPattern {
  std::vector<uint8_t> Bytes;
  int32_t Baud;
};

const std::vector<TBaudPattern>& BaudPatterns() {
  static const std::vector<TBaudPattern> patterns = {
      {{0x00, 0x80, 0x80, 0xF8, 0x00}, 4800},
      {{0x80, 0x80, 0xF8, 0xF8}, 4800},
      {{0x60, 0x86, 0x7E, 0x98}, 9600},
      {{0x86, 0x98, 0xE6, 0x98}, 9600},
      {{0x24, 0x47}, 19200},
      {{0x29}, 38400},
  };
  return patterns;
}

}  // namespace

TNMEA0183::~TNMEA0183() {
  // Closing the log cannot usefully fail here.
  try {
    SetLog(false);
  } catch (...) {
  }
}

void TNMEA0183::SetLog(bool Value) {
  if (Value == FLog || LogFileName.empty()) return;
  if (Value) {
    FLogFile.open(LogFileName, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!FLogFile)
      throw std::runtime_error("Cannot create file " + LogFileName + ": " + std::strerror(errno));
  } else {
    FLogFile.close();
  }
  FLog = Value;
}

void TNMEA0183::AddData(const void* Data, int32_t Count) {
  if (Comm == nullptr || !Comm->Connected() || Count <= 0) return;
  const auto bytes = static_cast<const uint8_t*>(Data);
  const size_t count = static_cast<size_t>(Count);
  size_t dropped = 0;
  if (FDecoding) {
    // The bytes being decoded cannot move; what does not fit is dropped.
    const size_t room = kMaxBuffer - std::min(kMaxBuffer, FBuffer.size());
    const size_t taken = std::min(count, room);
    FBuffer.insert(FBuffer.end(), bytes, bytes + taken);
    dropped = count - taken;
  } else {
    dropped = AppendKeepingNewest(FBuffer, bytes, count, kMaxBuffer);
  }
  if (dropped != 0) {
    FErrorStr = ReceiveBufferFullText("NMEA", dropped);
    if (OnError) OnError(this, FErrorStr);
  }
}

bool TNMEA0183::Decode() {
  if (FDecoding) return false;
  if (FBuffer.empty()) {
    FValid = false;
    FErrorStr = kNotAvailable;
    return false;
  }
  // Handlers run inside the steps; whatever they raise, the buffer is left compacted.
  struct TGuard {
    TNMEA0183& self;
    ~TGuard() {
      self.CompactBuffer();
      self.FDecoding = false;
    }
  } guard{*this};
  FDecoding = true;
  FOffset = 0;
  bool result = false;
  while (static_cast<size_t>(FOffset) + 3 < FBuffer.size()) {
    FSkipped = false;
    DecodeStep();
    if (FValid)
      result = true;
    else if (!FSkipped)
      break;
  }
  return result;
}

void TNMEA0183::ClearBuffer() {
  FBuffer.clear();
  FOffset = 0;
}

void TNMEA0183::CompactBuffer() {
  if (static_cast<size_t>(FOffset) >= FBuffer.size())
    FBuffer.clear();
  else
    FBuffer.erase(FBuffer.begin(), FBuffer.begin() + FOffset);
  FOffset = 0;
}

void TNMEA0183::Fail(const char* Text) {
  FValid = false;
  FErrorStr = Text;
  if (OnProtocolFail) OnProtocolFail(this);
}

void TNMEA0183::DecodeStep() {
  const auto begin = FBuffer.begin() + FOffset;
  const auto dollar = std::find(begin, FBuffer.end(), static_cast<uint8_t>('$'));
  if (dollar == FBuffer.end()) {
    // Nothing here can begin a sentence; the bytes go with the compaction at the end of the pass.
    FOffset = static_cast<int32_t>(FBuffer.size());
    Fail(kStartSymbolError);
    return;
  }
  FOffset = static_cast<int32_t>(dollar - FBuffer.begin());
  ExtractSentence();
}

namespace {

// A byte that may stand inside a sentence: printable ASCII. "$" only ever begins one.
bool IsSentenceByte(uint8_t c) { return (static_cast<uint8_t>(c - 0x20) <= 0x5E) & (c != '$'); }

// The index of the first of s[1..n) that is not a sentence byte, n when there is none: the CR of
// the line end, or a byte that spoils the sentence.
size_t FirstNonSentenceByte(const uint8_t* s, size_t n) {
  size_t i = 1;
  while (i < n && IsSentenceByte(s[i])) ++i;
  return i;
}

}  // namespace

void TNMEA0183::ExtractSentence() {
  FValid = false;
  const uint8_t* s = FBuffer.data() + FOffset;
  const size_t held = FBuffer.size() - static_cast<size_t>(FOffset);
  const size_t limit = std::min(held, kMaxSentence);
  size_t end = 0;  // where the CR of the line end stands
  const size_t i = FirstNonSentenceByte(s, limit);
  // A CR as the last byte looked at: its LF has not come yet, or comes too late.
  if (i < limit && !(s[i] == '\r' && i + 1 == limit)) {
    if (s[i] != '\r' || s[i + 1] != '\n') {
      // A byte no sentence can hold (a line error, noise at the wrong rate, a line end of the
      // wrong kind) makes the sentence invalid, and a "$" means it was cut short and the next one
      // begins: this sentence is lost, the ones after it are not. A checksum cannot tell: a 0
      // byte, or two equal bytes, leave it as it was.
      FOffset += static_cast<int32_t>(s[i] == '$' ? i : i + 1);
      FSkipped = true;
      Fail(kStartSymbolError);
      return;
    }
    end = i;
  }
  if (end == 0) {
    // A line end may still come, unless the sentence is already longer than any sentence can be:
    // then this start is given up, so that an endless line cannot hold the buffer.
    if (held >= kMaxSentence) {
      FOffset += 1;
      FSkipped = true;
      Fail(kStartSymbolError);
    }
    return;
  }

  FValid = true;
  FSentence.assign(reinterpret_cast<const char*>(s), end);
  // The sentence is taken off the buffer before any handler runs, so that a handler that raises
  // cannot make it be decoded twice.
  FOffset += static_cast<int32_t>(end + 2);

  if (OnDevelopment && !DisableMsg) {
    if (FLog) {
      FLogFile << FSentence << "\r\n";
      FLogFile.flush();
      if (!FLogFile) throw std::runtime_error("Cannot write file " + LogFileName);
    }
    OnDevelopment(this, FSentence);
  }
  ParseSentence(FSentence);
  if (OnProtocolOk) OnProtocolOk(this);
}

bool TNMEA0183::DetectBaudRate(const void* Data, int32_t Count, int32_t& Baud) const {
  if (Data == nullptr || Count <= 0) return false;
  const auto bytes = static_cast<const uint8_t*>(Data);
  for (const TBaudPattern& pattern : BaudPatterns()) {
    if (static_cast<size_t>(Count) >= pattern.Bytes.size() &&
        std::equal(pattern.Bytes.begin(), pattern.Bytes.end(), bytes)) {
      Baud = pattern.Baud;
      return true;
    }
  }
  return false;
}

void TNMEA0183::SplitFields(std::string_view Text, std::vector<std::string>& List) {
  std::vector<std::string_view> items;
  SplitItems(Text, items);
  List.insert(List.end(), items.begin(), items.end());
}

bool TNMEA0183::VerifyChecksum(std::string_view Text, uint8_t Checksum) {
  if (Text.size() < 4) return false;
  return NMEAChecksum(Text.substr(1, Text.size() - 4)) == Checksum;
}

bool TNMEA0183::CanSend() const { return Comm != nullptr && Comm->Connected(); }

void TNMEA0183::SetSerialPort(const TPSRF100Data& Data) {
  if (CanSend()) Comm->WriteText(BuildPSRF100(Data));
}

void TNMEA0183::SetNaviInit(const TPSRF101Data& Data) {
  if (CanSend()) Comm->WriteText(BuildPSRF101(Data));
}

void TNMEA0183::SetMsgRate(const TPSRF103Data& Data) {
  if (CanSend()) Comm->WriteText(BuildPSRF103(Data));
}
