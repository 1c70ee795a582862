/*
 * Decodes the status and diagnostic messages, each after a length check against its message size.
 * Some go through a compile-time field layout (raw tracker, throughput, the 50-BPS header); the
 * rest read their offsets directly. Each decoder checks the length before writing anything, so a
 * refused payload leaves its record as it was. Error reports become text by looking up the ID's
 * format and filling its placeholders one by one from the parameters.
 */
#include "protocols/SiRFStatusMessages.h"

#include "platform/Format.h"
#include "protocols/SiRFLayout.h"
#include "protocols/SiRFWords.h"

namespace {

using RT = TRawTrackerDataMsg;
// Offsets run back to back, each field as wide as its member type. Channel, 4 bytes at 1, ends at
// 5 where SVID starts, and CorrelationInterval at 49 closes the 51 bytes.
constexpr SiRFLayout kRawTrackerLayout{
    SiRFField<&RT::MID>{0},
    SiRFField<&RT::Channel>{1},
    SiRFField<&RT::SVID>{5},
    SiRFField<&RT::State>{7},
    SiRFField<&RT::BitNumber>{9},
    SiRFField<&RT::MillisecondNumber>{13},
    SiRFField<&RT::ChipNumber>{15},
    SiRFField<&RT::CodePhase>{17},
    SiRFField<&RT::CarrierDoppler>{21},
    SiRFField<&RT::MeasureTimetag>{25},
    SiRFField<&RT::DeltaCarrierPhase>{29},
    SiRFField<&RT::SearchCount>{33},
    SiRFField<&RT::CNo>{35},
    SiRFField<&RT::PowerBadCount>{45},
    SiRFField<&RT::PhaseBadCount>{46},
    SiRFField<&RT::DeltaCarInterval>{47},
    SiRFField<&RT::CorrelationInterval>{49},
};
// Compilation fails if the layout and kRawTrackerDataSize drift apart, so adding or moving a field
// means changing both.
static_assert(kRawTrackerLayout.Size() == kRawTrackerDataSize);

using FB = T50BPSDataMsg;
// Only the three one-byte header fields go through a layout; the ten words from offset 3 are
// copied by hand in Decode50BPSData.
constexpr SiRFLayout k50BPSHeader{SiRFField<&FB::MID>{0}, SiRFField<&FB::Channel>{1}, SiRFField<&FB::SVID>{2}};
constexpr size_t k50BPSWords = 3;
static_assert(k50BPSHeader.Size() == k50BPSWords);
// 3 header bytes plus 10 words of 4 bytes give the 43.
static_assert(k50BPSWords + 4 * std::tuple_size_v<decltype(FB::Words)> == k50BPSDataSize);

using TP = TCPUThroughtputMsg;
constexpr SiRFLayout kThroughputLayout{
    SiRFField<&TP::MID>{0},        SiRFField<&TP::SegStatMax>{1},  SiRFField<&TP::Latency>{3},
    SiRFField<&TP::AveTrkTime>{5}, SiRFField<&TP::NavComplete>{7},
};
static_assert(kThroughputLayout.Size() == kCPUThroughtputSize);

// The MID byte plus 8 words makes 17; the MID byte plus 4 words makes 9.
static_assert(1 + 2 * std::tuple_size_v<decltype(TTestModeMsg::Values)> == kTestModeSize);
static_assert(1 + 2 * std::tuple_size_v<decltype(TTestModeData3Msg::Values)> == kTestModeData3Size);

}  // namespace

bool DecodeRawTrackerData(const uint8_t* payload, size_t length, TRawTrackerDataMsg& msg) {
  if (length < kRawTrackerDataSize) return false;
  kRawTrackerLayout.Read(SiRFPayload(payload, length), msg);
  return true;
}

bool DecodeSoftwareVersion(const uint8_t* payload, size_t length, std::string& version) {
  constexpr size_t kTextBytes = 20;
  if (length < 1 + kTextBytes) return false;
  version.clear();
  // Ends at the first 0 byte or after byte 20, so a version filling all 20 bytes needs no
  // terminator; the length check guarantees that payload[20] exists.
  for (size_t i = 1; i <= kTextBytes && payload[i] != 0; ++i) version += static_cast<char>(payload[i]);
  return true;
}

bool Decode50BPSData(const uint8_t* payload, size_t length, T50BPSDataMsg& msg) {
  if (length < k50BPSDataSize) return false;
  const SiRFPayload p(payload, length);
  k50BPSHeader.Read(p, msg);
  // Word w, byte b comes from offset 3 + 4w + b, unchanged: word 2 is bytes 11 to 14.
  for (size_t w = 0; w < msg.Words.size(); ++w)
    for (size_t b = 0; b < 4; ++b) msg.Words[w][b] = p.U8(k50BPSWords + 4 * w + b);
  return true;
}

bool DecodeCPUThroughtput(const uint8_t* payload, size_t length, TCPUThroughtputMsg& msg) {
  if (length < kCPUThroughtputSize) return false;
  kThroughputLayout.Read(SiRFPayload(payload, length), msg);
  return true;
}

bool DecodeError(const uint8_t* payload, size_t length, TErrorMsg& msg) {
  const SiRFPayload p(payload, length);
  constexpr size_t kHeader = 5;
  if (length < kHeader) return false;
  const uint16_t count = p.U16(3);
  // Dividing the space left by 4, instead of multiplying count, keeps the test from overflowing.
  // With 13 bytes, 8 follow the header, so a count of 2 passes and 3 is refused.
  if ((length - kHeader) / 4 < count) return false;
  msg.MID = p.U8(0);
  msg.ErrorID = p.U16(1);
  msg.Count = count;
  msg.Params.resize(count);
  for (size_t k = 0; k < count; ++k) msg.Params[k] = p.S32(kHeader + 4 * k);
  return true;
}

bool DecodeVisibleList(const uint8_t* payload, size_t length, TVisibleListMsg& msg) {
  const SiRFPayload p(payload, length);
  constexpr size_t kHeader = 2;
  if (length < kHeader) return false;
  const uint8_t count = p.U8(1);
  // The same rule holds for 5-byte items (SVID, then 16-bit azimuth and elevation): 12 bytes leave
  // 10, enough for a count of 2 but not 3.
  if ((length - kHeader) / 5 < count) return false;
  msg.MID = p.U8(0);
  msg.Count = count;
  msg.Items.resize(count);
  for (size_t k = 0; k < count; ++k) {
    const size_t at = kHeader + 5 * k;
    msg.Items[k] = TVisibleListItem{p.U8(at), p.U16(at + 1), p.U16(at + 3)};
  }
  return true;
}

bool DecodeTestModeData(const uint8_t* payload, size_t length, TTestModeMsg& msg) {
  const SiRFPayload p(payload, length);
  if (length < kTestModeSize) return false;
  msg.MID = p.U8(0);
  ReadSiRFWords(p, 1, msg.Values);
  return true;
}

bool DecodeTestModeData3(const uint8_t* payload, size_t length, TTestModeData3Msg& msg) {
  const SiRFPayload p(payload, length);
  if (length < kTestModeData3Size) return false;
  msg.MID = p.U8(0);
  ReadSiRFWords(p, 1, msg.Values);
  return true;
}

bool DecodeCPUOnOff(const uint8_t* payload, size_t length, bool& okToSend) {
  if (length < 2) return false;
  okToSend = payload[1] != 0;
  return true;
}

std::string ErrorText(uint16_t errorID) {
  // The receiver's own texts, spelling and the literal "\n" pairs of 4103 included.
  switch (errorID) {
    case 2: return "Bad parity from SV %02d, subframe %d";
    case 8: return "KFDBG @%d: Bad altitude = %d";
    case 9: return "RxM error in getting SV %02d's position";
    case 10: return "RxM: Pseudo range in seconds exceeds limit: %d";
    case 11: return "RxM error: tdop=%d overflow";
    case 12: return "RxM: Ephemeris for SV %02d exceeds valid time duration by %d sec";
    case 13: return "SRAM: Bad position during startup, x:%d y:%d z:%d";
    case 4097: return "VCO lock lost in %u msec";
    case 4099: return "Assuming false acquisition and reseting receiver at %d";
    case 4100: return "Kalman Filter @%d: Kill chan %02d, range res=%d";
    case 4103:
      return "Krause solution poor:\\nPOS = %d %d %d' PR = %d %d %d\\nSAT1= %d %d %d\\nSAT2= %d %d "
             "%d\\nSAT3= %d %d %d\\nSAT4= %d %d %d";
    case 4104: return "SRAM control flags contain bad checksum";
    case 4105: return "RTC time or SRAM backup invalid, TOW:%d, WNUM:%d";
    case 4106: return "SRAM backup not done: Velocity sum exceeds maximum.";
    case 4107: return "SRAM backup not done: Too few SVs used in a solution.";
    case 8193: return "UART buffer allocation error: %u";
    case 8194: return "OSOR #%d (%d ms)";
    case 8195: return "Memory test failed at 0x%x";
    // Six %x placeholders, so an unknown ID still shows up to six of its parameters.
    default: return "Unknown format: %x %x %x %x %x %x";
  }
}

std::string FormatErrorText(const TErrorMsg& msg) {
  const std::string text = ErrorText(msg.ErrorID);
  std::string out;
  size_t next = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    // One placeholder: %[-][width][.precision]letter, formatted on its own so that a missing
    // parameter costs only this placeholder, never the report.
    size_t end = i + 1;
    // Skips the optional '-', the width digits and the '.precision' digits; whatever character
    // follows is taken as the conversion letter and the whole placeholder goes to Format. In %02d
    // the 0 and 2 both count as width, so end lands on d.
    if (end < text.size() && text[end] == '-') ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end < text.size() && text[end] == '.') {
      ++end;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    }
    // A % left without a letter ends the text and is kept literally.
    if (end >= text.size()) {
      out += text.substr(i);
      break;
    }
    const std::string placeholder = text.substr(i, end + 1 - i);
    i = end + 1;
    // With Params {5}, "Bad parity from SV %02d, subframe %d" fills the first placeholder and
    // keeps the second "%d" as written.
    if (next >= msg.Params.size()) {
      out += placeholder;
      continue;
    }
    try {
      // next is advanced while the argument list is built, before Format runs. A placeholder that
      // Format rejects therefore still uses up its parameter, and the following placeholder takes
      // the next one.
      out += Format(placeholder, {msg.Params[next++]});
    } catch (const EConvertError&) {
      out += placeholder;
    }
  }
  return out;
}
