/*
 * Decodes the receiver's remaining reports into host-order records. Fixed-size messages compare
 * the payload length with their size constant and then fill the record through one SiRFLayout. The
 * static_asserts tie each layout's span to that constant, so an offset edit that changes the span
 * fails to compile. Raw DGPS, compact tracker and the maker's message have their own length rules.
 * A decoder that returns false does not write msg, except the compact-tracker decoder, which
 * always succeeds once its header is present.
 */
#include "protocols/SiRFNavLibMessages.h"

#include "protocols/SiRFLayout.h"
#include "protocols/SiRFWords.h"

namespace {

constexpr size_t kSoftwareSNSize = 8;
constexpr size_t kDateOfTestValues = 4;
constexpr size_t kDateOfTestSize = 16;
constexpr size_t kZelkoriEnvSize = 6;
// The four header bytes plus two bytes for each of the six Values words give 4 + 12 = 16.
static_assert(kDateOfTestValues + 2 * std::tuple_size_v<decltype(TDateOfTest::Values)> == kDateOfTestSize);

constexpr SiRFLayout kCompactTrackerHeaderLayout{
    SiRFField<&TCompactTrackerMsg::MID>{0},
    SiRFField<&TCompactTrackerMsg::GPSWeek>{1},
    SiRFField<&TCompactTrackerMsg::GPSTOW>{3},
    SiRFField<&TCompactTrackerMsg::Channels>{7},
};
// The Channels byte at offset 7 with width 1 ends at 8, one past kCompactTrackerHeader. The same
// byte 7 is also where the first channel starts below.
static_assert(kCompactTrackerHeaderLayout.Size() == kCompactTrackerHeader + 1);

constexpr SiRFLayout kMeasDataLayout{
    SiRFField<&TNL_MeasData::MID>{0},
    SiRFField<&TNL_MeasData::Channel>{1},
    SiRFField<&TNL_MeasData::TimeTag>{2},
    SiRFField<&TNL_MeasData::SVID>{6},
    SiRFField<&TNL_MeasData::GPSSoftwareTime>{7},
    SiRFField<&TNL_MeasData::Pseudorange>{15},
    SiRFField<&TNL_MeasData::CarrierFrequency>{23},
    SiRFField<&TNL_MeasData::CarrierPhase>{27},
    SiRFField<&TNL_MeasData::TimeInTrack>{35},
    SiRFField<&TNL_MeasData::SyncFlags>{37},
    SiRFField<&TNL_MeasData::CNo>{38},
    SiRFField<&TNL_MeasData::DeltaRangeInterval>{48},
    SiRFField<&TNL_MeasData::MeanDeltaRangeTime>{50},
    SiRFField<&TNL_MeasData::ExtrapolationTime>{52},
    SiRFField<&TNL_MeasData::PhaseErrorCount>{54},
    SiRFField<&TNL_MeasData::LowPowerCount>{55},
};
// The span ends with LowPowerCount: 55 + 1 = 56.
static_assert(kMeasDataLayout.Size() == kNL_MeasDataSize);

constexpr SiRFLayout kDGPSDataLayout{
    SiRFField<&TNL_DGPSData::MID>{0},
    SiRFField<&TNL_DGPSData::SVID>{1},
    SiRFField<&TNL_DGPSData::IOD>{3},
    SiRFField<&TNL_DGPSData::Source>{5},
    SiRFField<&TNL_DGPSData::PRCorrection>{6},
    SiRFField<&TNL_DGPSData::PRRateCorrection>{10},
    SiRFField<&TNL_DGPSData::CorrectionAge>{14},
    SiRFField<&TNL_DGPSData::Reserved>{18},
};
// The Reserved block ends the span: 18 + 8 = 26.
static_assert(kDGPSDataLayout.Size() == kNL_DGPSDataSize);

constexpr SiRFLayout kSVStateLayout{
    SiRFField<&TNL_SVStateData::MID>{0},
    SiRFField<&TNL_SVStateData::SVID>{1},
    SiRFField<&TNL_SVStateData::GPSTime>{2},
    SiRFField<&TNL_SVStateData::PosX>{10},
    SiRFField<&TNL_SVStateData::PosY>{18},
    SiRFField<&TNL_SVStateData::PosZ>{26},
    SiRFField<&TNL_SVStateData::VelX>{34},
    SiRFField<&TNL_SVStateData::VelY>{42},
    SiRFField<&TNL_SVStateData::VelZ>{50},
    SiRFField<&TNL_SVStateData::ClockBias>{58},
    SiRFField<&TNL_SVStateData::ClockDrift>{66},
    SiRFField<&TNL_SVStateData::EphemerisFlag>{70},
    SiRFField<&TNL_SVStateData::Reserved1>{71},
    SiRFField<&TNL_SVStateData::Reserved2>{75},
    SiRFField<&TNL_SVStateData::IonoDelay>{79},
};
// IonoDelay ends the span: 79 + 4 = 83.
static_assert(kSVStateLayout.Size() == kNL_SVStateDataSize);

constexpr SiRFLayout kInitDataLayout{
    SiRFField<&TNL_InitData::MID>{0},
    SiRFField<&TNL_InitData::Reserved1>{1},
    SiRFField<&TNL_InitData::AltMode>{2},
    SiRFField<&TNL_InitData::AltSource>{3},
    SiRFField<&TNL_InitData::Altitude>{4},
    SiRFField<&TNL_InitData::DegradedMode>{8},
    SiRFField<&TNL_InitData::DegradedTimeout>{9},
    SiRFField<&TNL_InitData::DRTimeout>{11},
    SiRFField<&TNL_InitData::Reserved2>{13},
    SiRFField<&TNL_InitData::TrackSmoothMode>{15},
    SiRFField<&TNL_InitData::Reserved3>{16},
    SiRFField<&TNL_InitData::Reserved4>{17},
    SiRFField<&TNL_InitData::Reserved5>{19},
    SiRFField<&TNL_InitData::Reserved6>{21},
    SiRFField<&TNL_InitData::DGPSSelection>{23},
    SiRFField<&TNL_InitData::DGPSTimeout>{24},
    SiRFField<&TNL_InitData::ElevMask>{26},
    SiRFField<&TNL_InitData::Reserved7>{28},
    SiRFField<&TNL_InitData::Reserved8>{30},
    SiRFField<&TNL_InitData::Reserved9>{31},
    SiRFField<&TNL_InitData::Reserved10>{33},
    SiRFField<&TNL_InitData::Reserved11>{34},
    SiRFField<&TNL_InitData::StaticNavMode>{36},
    SiRFField<&TNL_InitData::Reserved12>{37},
    SiRFField<&TNL_InitData::PosX>{39},
    SiRFField<&TNL_InitData::PosY>{47},
    SiRFField<&TNL_InitData::PosZ>{55},
    SiRFField<&TNL_InitData::PosInitSource>{63},
    SiRFField<&TNL_InitData::GPSTime>{64},
    SiRFField<&TNL_InitData::GPSWeek>{72},
    SiRFField<&TNL_InitData::TimeInitSource>{74},
    SiRFField<&TNL_InitData::Drift>{75},
    SiRFField<&TNL_InitData::DriftInitSource>{83},
};
// DriftInitSource ends the span: 83 + 1 = 84.
static_assert(kInitDataLayout.Size() == kNL_InitDataSize);

constexpr SiRFLayout kSBASLayout{
    SiRFField<&TSBASParameterMsg::MID>{0},
    SiRFField<&TSBASParameterMsg::SBASPRN>{1},
    SiRFField<&TSBASParameterMsg::SBASMode>{2},
    SiRFField<&TSBASParameterMsg::DGPSTimeout>{3},
    SiRFField<&TSBASParameterMsg::FlagBits>{4},
    SiRFField<&TSBASParameterMsg::Spare>{5},
};
// Spare ends the span: 5 + 8 = 13.
static_assert(kSBASLayout.Size() == kSBASParameterSize);

// The maker's sub-messages share their first four bytes: ID, sub-ID, sub-byte.
constexpr SiRFLayout kSoftwareSNLayout{
    SiRFField<&TSoftwareSN::MID>{0},
    SiRFField<&TSoftwareSN::SubID>{1},
    SiRFField<&TSoftwareSN::SubByte>{3},
    SiRFField<&TSoftwareSN::SerialNumber>{4},
};
// The sub-ID takes bytes 1 and 2, and the serial number ends the span at 4 + 4 = 8.
static_assert(kSoftwareSNLayout.Size() == kSoftwareSNSize);

constexpr SiRFLayout kDateOfTestHeaderLayout{
    SiRFField<&TDateOfTest::MID>{0},
    SiRFField<&TDateOfTest::SubID>{1},
    SiRFField<&TDateOfTest::SubByte>{3},
};
// The header spans 4 bytes, which is where the Values words begin.
static_assert(kDateOfTestHeaderLayout.Size() == kDateOfTestValues);

constexpr SiRFLayout kZelkoriEnvLayout{
    SiRFField<&TZelkoriEnvCmd::MID>{0},
    SiRFField<&TZelkoriEnvCmd::SubID>{1},
    SiRFField<&TZelkoriEnvCmd::SubByte>{3},
    SiRFField<&TZelkoriEnvCmd::Value>{4},
};
// Value ends the span: 4 + 2 = 6.
static_assert(kZelkoriEnvLayout.Size() == kZelkoriEnvSize);

}  // namespace

bool DecodeRawDGPS(const uint8_t* payload, size_t length, TRawDGPSMsg& msg) {
  constexpr size_t kHeader = 3;
  // Three bytes are needed for the ID and the 16-bit count.
  if (length < kHeader) return false;
  const SiRFPayload p(payload, length);
  const uint16_t count = p.U16(1);
  // Subtracting the header from length, rather than adding it to count, avoids overflow. For
  // example, length 10 announcing count 8 leaves 7 < 8 and is refused.
  if (length - kHeader < count) return false;
  msg.MID = p.U8(0);
  msg.Length = count;
  // Exactly count bytes are copied; any bytes after them in the payload are ignored.
  msg.Data.assign(payload + kHeader, payload + kHeader + count);
  return true;
}

bool DecodeCompactTracker(const uint8_t* payload, size_t length, TCompactTrackerMsg& msg) {
  // These are the 8 bytes the header layout reads, through the Channels byte.
  if (length < kCompactTrackerHeader + 1) return false;
  const SiRFPayload p(payload, length);
  // The reset keeps channels that are not in this payload at zero instead of left over from an
  // earlier decode.
  msg = TCompactTrackerMsg{};
  kCompactTrackerHeaderLayout.Read(p, msg);
  // The loop fills up to all 12 slots whatever the Channels byte says, and stops at the first
  // channel that is not complete. For example, length 41 fills channel 0 (bytes 7 to 23) and
  // channel 1 (24 to 40); channel 2 would start at 41 and is skipped.
  for (size_t n = 0; n < msg.Channel.size(); ++n) {
    const size_t at = kCompactTrackerHeader + kCompactTrackerChannelSize * n;
    if (!p.has(at, kCompactTrackerChannelSize)) break;
    TCompactTrackerChannel& ch = msg.Channel[n];
    ch.SVID = p.U8(at);
    ReadSiRFWords(p, at + 1, ch.Values);
    // The ten carrier-to-noise bytes at at + 7 to at + 16 are single bytes widened into 16-bit
    // slots.
    for (size_t j = 0; j < ch.CNo.size(); ++j) ch.CNo[j] = p.U8(at + 7 + j);
  }
  return true;
}

bool DecodeNL_MeasData(const uint8_t* payload, size_t length, TNL_MeasData& msg) {
  if (length < kNL_MeasDataSize) return false;
  const SiRFPayload p(payload, length);
  kMeasDataLayout.Read(p, msg);
  return true;
}

bool DecodeNL_DGPSData(const uint8_t* payload, size_t length, TNL_DGPSData& msg) {
  if (length < kNL_DGPSDataSize) return false;
  const SiRFPayload p(payload, length);
  kDGPSDataLayout.Read(p, msg);
  return true;
}

bool DecodeNL_SVStateData(const uint8_t* payload, size_t length, TNL_SVStateData& msg) {
  if (length < kNL_SVStateDataSize) return false;
  const SiRFPayload p(payload, length);
  kSVStateLayout.Read(p, msg);
  return true;
}

bool DecodeNL_InitData(const uint8_t* payload, size_t length, TNL_InitData& msg) {
  if (length < kNL_InitDataSize) return false;
  const SiRFPayload p(payload, length);
  kInitDataLayout.Read(p, msg);
  return true;
}

bool DecodeSBASParameter(const uint8_t* payload, size_t length, TSBASParameterMsg& msg) {
  if (length < kSBASParameterSize) return false;
  const SiRFPayload p(payload, length);
  kSBASLayout.Read(p, msg);
  return true;
}

bool DecodeZelkoriCmd(const uint8_t* payload, size_t length, TZelkoriCmd& msg) {
  constexpr size_t kSubIDEnd = 3;
  // Bytes 1 and 2 must be present to read the sub-ID, whatever it turns out to be.
  if (length < kSubIDEnd) return false;
  const SiRFPayload p(payload, length);
  const uint16_t sub = p.U16(1);
  // Each known sub-ID checks its own record length: 8 bytes for 1500, 16 for 1501, and 6 for 1502
  // to 1599. A known sub-ID that is too short returns false and leaves msg as it was.
  if (sub == kSoftwareSNSubID) {
    if (length < kSoftwareSNSize) return false;
    TSoftwareSN r;
    kSoftwareSNLayout.Read(p, r);
    msg = r;
  } else if (sub == kDateOfTestSubID) {
    if (length < kDateOfTestSize) return false;
    TDateOfTest r;
    kDateOfTestHeaderLayout.Read(p, r);
    ReadSiRFWords(p, kDateOfTestValues, r.Values);
    msg = r;
  } else if (sub >= kZelkoriEnvFirstSubID && sub <= kZelkoriEnvLastSubID) {
    if (length < kZelkoriEnvSize) return false;
    TZelkoriEnvCmd r;
    kZelkoriEnvLayout.Read(p, r);
    msg = r;
  } else {
    // Any other sub-ID, such as 1600 or 0, still counts as decoded, with the empty alternative.
    msg = std::monostate{};
  }
  return true;
}
