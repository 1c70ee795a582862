#include "handheld/core/SirfParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/WireChecksums.h"

namespace handheld {

namespace {

// Payload fields are big-endian; they are assembled byte by byte, whatever the host order.
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Shortest payload each decoder reads from, by message ID; shorter messages are not decoded.
constexpr size_t kNavigationLength = 41;
constexpr size_t kTrackerLength = 188;
constexpr size_t kVersionLength = 21;
constexpr size_t kClockLength = 20;
constexpr size_t kByteReplyLength = 2;

}  // namespace

bool SirfParser::AddData(const uint8_t* bytes, size_t count) {
  if (count >= kBufferSize - Buffered()) {
    ReportDroppedChunk(count);
    return false;
  }
  if (count >= kBufferSize - length_) CompactBuffer();
  if (count > 0) std::memcpy(buffer_.data() + length_, bytes, count);
  length_ += count;
  return true;
}

bool SirfParser::Decode() {
  if (Buffered() == 0) {
    frameFlag_ = false;
    return false;
  }
  pos_ = start_;
  bool result = false;
  if (Buffered() >= 10) {
    do {
      DecodeStep();
      if (!frameFlag_) break;
      result = true;
    } while (pos_ + 9 < length_);
  }
  // The bytes before the scan position are done with; they are moved out of the buffer only when
  // a chunk needs the room, not after every pass.
  start_ = pos_ < length_ ? pos_ : length_;
  if (start_ == length_) length_ = start_ = failedEnd_ = 0;
  return result;
}

// A0 followed by A2, from the scan position up to the last-but-one byte: a start whose length
// bytes have not come in yet is still a start.
bool SirfParser::FindSync() {
  for (size_t i = pos_; i + 1 < length_; ++i) {
    if (buffer_[i] == 0xA0 && buffer_[i + 1] == 0xA2) {
      pos_ = i;
      return true;
    }
  }
  return false;
}

void SirfParser::DecodeStep() {
  frameFlag_ = false;
  for (;;) {
    if (!FindSync()) {
      const bool keepLastA0 = pos_ < length_ && buffer_[length_ - 1] == 0xA0;
      // The bytes of a frame that failed its checksum were searched too, for a frame inside a
      // false start; but they are a frame's, not noise. Only bytes beyond it fail the line.
      const size_t searched = keepLastA0 ? length_ - 1 : length_;
      if (searched > std::max(pos_, failedEnd_) && OnProtocolFail) OnProtocolFail(*this);
      ClearBuffer();
      if (keepLastA0) {
        buffer_[0] = 0xA0;
        length_ = 1;
      }
      return;
    }
    const size_t s = pos_;
    if (s + 4 > length_) return;  // the length has not come in yet
    const size_t payloadLength = Be16(&buffer_[s + 2]);
    if (payloadLength == 0 || payloadLength + 8 > kMaxFrame) {
      pos_ = s + 1;  // no frame of ours is that long: a false start
      continue;
    }
    const size_t end = s + payloadLength + 8;
    if (end > length_) return;  // not complete yet; kept from its A0
    if (buffer_[end - 2] != 0xB0 || buffer_[end - 1] != 0xB3) {
      pos_ = s + 1;  // a false start inside noise; the frames behind it are still good
      continue;
    }
    frameFlag_ = true;
    const uint8_t* payload = &buffer_[s + 4];
    if (SiRFChecksum(payload, payloadLength) != Be16(payload + payloadLength)) {
      // Dropped, and the pass goes on. The length is no more to be trusted than the checksum: a
      // corrupted one may reach over good frames to a later frame's end bytes, so the search
      // resumes right after this start.
      pos_ = s + 1;
      failedEnd_ = std::max(failedEnd_, end);
      return;
    }
    pos_ = end;
    if (OnProtocolOk) OnProtocolOk(*this);
    DecodeMessage(payload, payloadLength);
    return;
  }
}

void SirfParser::DecodeMessage(const uint8_t* p, size_t length) {
  switch (p[0]) {
    case 2:
      if (OnNavigation && length >= kNavigationLength) DecodeNavigation(p);
      break;
    case 4:
      if (OnTrackerData && length >= kTrackerLength) DecodeTrackerData(p);
      break;
    case 6:
      if (OnSoftwareVersion && length >= kVersionLength) {
        const char* text = reinterpret_cast<const char*>(p + 1);
        OnSoftwareVersion(*this, std::string(text, strnlen(text, kSoftwareVersionLength)));
      }
      break;
    case 7:
      if (OnClockStatus && length >= kClockLength) DecodeClockStatus(p);
      break;
    case 11:
      if (OnCommandAck && length >= kByteReplyLength) OnCommandAck(*this, p[1]);
      break;
    case 12:
      if (OnCommandNak && length >= kByteReplyLength) OnCommandNak(*this, p[1]);
      break;
    case 18:
      if (OnCPUOnOff && length >= kByteReplyLength) OnCPUOnOff(*this, p[1] != 0);
      break;
    case 255:
      if (OnDevelopment) {
        size_t n = length - 1;
        if (n > kMaxDevelopmentText) n = kMaxDevelopmentText;
        const char* text = reinterpret_cast<const char*>(p + 1);
        OnDevelopment(*this, std::string_view(text, strnlen(text, n)));
      }
      break;
    default:
      break;
  }
}

void SirfParser::DecodeNavigation(const uint8_t* p) {
  NavigationRecord& r = navigation_;
  r.x = static_cast<int32_t>(Be32(p + 1));
  r.y = static_cast<int32_t>(Be32(p + 5));
  r.z = static_cast<int32_t>(Be32(p + 9));
  r.vx = static_cast<float>(static_cast<int16_t>(Be16(p + 13))) * 0.125f;
  r.vy = static_cast<float>(static_cast<int16_t>(Be16(p + 15))) * 0.125f;
  r.vz = static_cast<float>(static_cast<int16_t>(Be16(p + 17))) * 0.125f;
  r.mode1 = p[19];
  r.hdop = static_cast<float>(p[20]) * 0.2f;
  r.mode2 = p[21];
  r.gpsWeek = Be16(p + 22);
  r.gpsTow = static_cast<float>(Be32(p + 24)) * 0.01f;
  r.satellites = p[28];
  for (size_t i = 0; i < r.prn.size(); ++i) r.prn[i] = p[29 + i];

  const double d = std::fmod(static_cast<double>(r.gpsTow), 86400.0);
  r.hour = static_cast<uint8_t>(static_cast<int>(d * (1.0 / 3600.0)));
  const double m = std::fmod(d, 3600.0);
  r.minute = static_cast<uint8_t>(static_cast<int>(m * (1.0 / 60.0)));
  r.second = static_cast<double>(static_cast<float>(std::fmod(m, 60.0)));

  const bool valid = (r.mode2 & 0x02) != 0;
  if (valid != validated_) {
    validated_ = valid;
    if (OnValidatedChange) OnValidatedChange(*this, valid);
  }
  OnNavigation(*this, r);
}

void SirfParser::DecodeTrackerData(const uint8_t* p) {
  TrackerDataRecord r;
  r.gpsWeek = Be16(p + 1);
  r.gpsTow = static_cast<float>(Be32(p + 3)) * 0.01f;
  r.channels = p[7];
  // The satellites of the last solution, looked up by PRN rather than searched for each channel.
  std::array<bool, 256> used{};
  for (uint8_t prn : navigation_.prn) used[prn] = true;
  used[0] = false;
  for (size_t c = 0; c < r.channel.size(); ++c) {
    const uint8_t* b = p + 8 + 15 * c;
    TrackerChannel& ch = r.channel[c];
    ch.prn = b[0];
    ch.azimuth = static_cast<float>(b[1]) * 1.5f;
    ch.elevation = static_cast<float>(b[2]) * 0.5f;
    ch.state = Be16(b + 3);
    // The average of the values that are not 0: a 0 adds nothing to the sum, so only the count
    // needs the test, and no branch depends on the signal.
    unsigned sum = 0;
    unsigned count = 0;
    for (size_t i = 0; i < ch.cno.size(); ++i) {
      ch.cno[i] = b[5 + i];
      sum += ch.cno[i];
      count += ch.cno[i] != 0;
    }
    ch.averageCno = static_cast<uint8_t>(count == 0 ? 0 : sum / count);
    ch.status = used[ch.prn] ? ssUsed : ch.averageCno > 15 ? ssTracked : ssWeak;
  }
  OnTrackerData(*this, r);
}

void SirfParser::DecodeClockStatus(const uint8_t* p) {
  ClockStatusRecord r;
  r.gpsWeek = Be16(p + 1);
  r.gpsTow = static_cast<float>(Be32(p + 3)) * 0.01f;
  r.satellites = p[7];
  r.clockDrift = Be32(p + 8);
  r.clockBias = Be32(p + 12);
  r.estimatedGpsTime = Be32(p + 16);
  OnClockStatus(*this, r);
}

bool SirfParser::IsSVUsed(int prn) const {
  const uint8_t p = static_cast<uint8_t>(prn);
  if (p == 0) return false;
  for (uint8_t used : navigation_.prn) {
    if (used == p) return true;
  }
  return false;
}

void SirfParser::ClearBuffer() {
  if (Buffered() == 0) return;
  length_ = 0;
  start_ = 0;
  pos_ = 0;
  failedEnd_ = 0;
  frameFlag_ = false;
}

void SirfParser::CompactBuffer() {
  if (start_ == 0) return;
  std::memmove(buffer_.data(), buffer_.data() + start_, length_ - start_);
  length_ -= start_;
  failedEnd_ = failedEnd_ > start_ ? failedEnd_ - start_ : 0;
  start_ = 0;
}

// The parser has no error slot of its own; the development list is where the user sees it.
void SirfParser::ReportDroppedChunk(size_t count) {
  if (!OnDevelopment) return;
  const std::string text = "SiRF: Receive buffer full, " + std::to_string(count) + " bytes dropped.";
  OnDevelopment(*this, text);
}

}  // namespace handheld
