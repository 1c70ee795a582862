/*
 * Builds the payloads of the five SiRF commands from their records. Each builder copies the
 * record, stamps the command's ID into the copy's MID, and writes the copy's fields at the offsets
 * of a constexpr layout into a zero-filled buffer of the command's length. The array parts, the
 * ten NMEA rate pairs and the four acquisition words, are then written by repeating a small layout
 * at successive offsets.
 */
#include "protocols/SiRFCommands.h"

#include "protocols/SiRFLayout.h"
#include "protocols/SiRFRecords.h"

namespace {

using I = TNaviInitMsg;
constexpr SiRFLayout kNaviInitLayout{
    SiRFField<&I::MID>{0},         SiRFField<&I::X>{1},          SiRFField<&I::Y>{5},
    SiRFField<&I::Z>{9},           SiRFField<&I::ClockDrift>{13}, SiRFField<&I::GPSTOW>{17},
    SiRFField<&I::GPSWeek>{21},    SiRFField<&I::Channels>{23},  SiRFField<&I::ResetConfig>{24},
};
// X, Y, Z, ClockDrift and GPSTOW take four bytes each and GPSWeek two, so Channels falls at 23 and
// ResetConfig ends the 25 bytes.
static_assert(kNaviInitLayout.Size() == 25);

using S = TSwitchNMEAMsg;
// Bytes 2 to 21 are left for the rate pairs, which SwitchNMEAPayload writes separately; BaudRate
// at 22 ends the 24 bytes.
constexpr SiRFLayout kSwitchNMEALayout{
    SiRFField<&S::MID>{0},
    SiRFField<&S::Mode>{1},
    SiRFField<&S::BaudRate>{22},
};
constexpr size_t kFirstRate = 2;
using R = NMEARateItem;
constexpr SiRFLayout kRateLayout{SiRFField<&R::Rate>{0}, SiRFField<&R::CheckSum>{1}};
// 2 + 10 * 2 = 22, so the rate pairs end exactly where BaudRate begins.
static_assert(kFirstRate + kNMEARateItems * kRateLayout.Size() == 22);

using P = TSerialPortMsg;
constexpr SiRFLayout kSerialPortLayout{
    SiRFField<&P::MID>{0},      SiRFField<&P::BaudRate>{1}, SiRFField<&P::DataBits>{5},
    SiRFField<&P::StopBits>{6}, SiRFField<&P::Parity>{7},   SiRFField<&P::Reserved>{8},
};
static_assert(kSerialPortLayout.Size() == 9);

using L = TLowPowerMsg;
constexpr SiRFLayout kLowPowerLayout{
    SiRFField<&L::MID>{0},
    SiRFField<&L::PushToFix>{1},
    SiRFField<&L::DutyCycle>{3},
    SiRFField<&L::OnTime>{5},
};
static_assert(kLowPowerLayout.Size() == 9);

using A = TLPAcqParamsMsg;
constexpr SiRFLayout kLPAcqLayout{
    SiRFField<&A::MID>{0},
    SiRFField<&A::MaxOffTime>{1},
    SiRFField<&A::MaxSearchTime>{5},
};
constexpr size_t kFirstParam = 9;
static_assert(kLPAcqLayout.Size() == kFirstParam);

// One 32-bit parameter word, so the four words go through the same writer.
struct ParamWord {
  uint32_t Value;
};
constexpr SiRFLayout kParamLayout{SiRFField<&ParamWord::Value>{0}};

template <typename Record, typename Layout>
std::vector<uint8_t> Build(Record copy, uint8_t id, const Layout& layout, size_t size) {
  copy.MID = id;
  std::vector<uint8_t> payload(size);
  layout.Write(payload.data(), copy);
  return payload;
}

}  // namespace

std::vector<uint8_t> NaviInitPayload(const TNaviInitMsg& msg) {
  return Build(msg, MID_SetNaviInit, kNaviInitLayout, 25);
}

std::vector<uint8_t> SwitchNMEAPayload(const TSwitchNMEAMsg& msg) {
  auto payload = Build(msg, MID_SetNMEAMode, kSwitchNMEALayout, 24);
  for (size_t i = 0; i < kNMEARateItems; ++i)
    kRateLayout.Write(payload.data(), msg.Rates[i], kFirstRate + kRateLayout.Size() * i);
  return payload;
}

std::vector<uint8_t> SerialPortPayload(const TSerialPortMsg& msg) {
  return Build(msg, MID_SetSerialPort, kSerialPortLayout, 9);
}

std::vector<uint8_t> LowPowerPayload(const TLowPowerMsg& msg) {
  return Build(msg, MID_LowPower, kLowPowerLayout, 9);
}

std::vector<uint8_t> LPAcqParamsPayload(const TLPAcqParamsMsg& msg) {
  // The 25 bytes are 9 header bytes plus four 4-byte words; word i goes to 9 + 4 * i, so the last
  // one lands at 21.
  auto payload = Build(msg, MID_LPAcqParams, kLPAcqLayout, 25);
  for (size_t i = 0; i < msg.Params.size(); ++i)
    kParamLayout.Write(payload.data(), ParamWord{msg.Params[i]}, kFirstParam + 4 * i);
  return payload;
}
