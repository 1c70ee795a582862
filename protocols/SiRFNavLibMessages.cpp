#include "protocols/SiRFNavLibMessages.h"

#include "protocols/SiRFFieldList.h"

bool DecodeRawDGPS(const uint8_t* payload, size_t length, TRawDGPSMsg& msg) {
  constexpr size_t kHeader = 3;
  if (length < kHeader) return false;
  const SiRFPayload p(payload, length);
  const uint16_t count = p.U16(1);
  if (length - kHeader < count) return false;
  msg.MID = p.U8(0);
  msg.Length = count;
  msg.Data.assign(payload + kHeader, payload + kHeader + count);
  return true;
}

bool DecodeCompactTracker(const uint8_t* payload, size_t length, TCompactTrackerMsg& msg) {
  if (length < kCompactTrackerHeader + 1) return false;
  const SiRFPayload p(payload, length);
  msg = TCompactTrackerMsg{};
  using R = TCompactTrackerMsg;
  ReadSiRFFields<R>(p, msg, {{0, &R::MID}, {1, &R::GPSWeek}, {3, &R::GPSTOW}, {7, &R::Channels}});
  for (size_t n = 0; n < msg.Channel.size(); ++n) {
    const size_t at = kCompactTrackerHeader + kCompactTrackerChannelSize * n;
    if (!p.has(at, kCompactTrackerChannelSize)) break;
    TCompactTrackerChannel& ch = msg.Channel[n];
    ch.SVID = p.U8(at);
    ReadSiRFWords(p, at + 1, ch.Values);
    for (size_t j = 0; j < ch.CNo.size(); ++j) ch.CNo[j] = p.U8(at + 7 + j);
  }
  return true;
}

bool DecodeNL_MeasData(const uint8_t* payload, size_t length, TNL_MeasData& msg) {
  if (length < kNL_MeasDataSize) return false;
  const SiRFPayload p(payload, length);
  using R = TNL_MeasData;
  ReadSiRFFields<R>(p, msg,
                    {{0, &R::MID},
                     {1, &R::Channel},
                     {2, &R::TimeTag},
                     {6, &R::SVID},
                     {7, &R::GPSSoftwareTime},
                     {15, &R::Pseudorange},
                     {23, &R::CarrierFrequency},
                     {27, &R::CarrierPhase},
                     {35, &R::TimeInTrack},
                     {37, &R::SyncFlags},
                     {38, &R::CNo},
                     {48, &R::DeltaRangeInterval},
                     {50, &R::MeanDeltaRangeTime},
                     {52, &R::ExtrapolationTime},
                     {54, &R::PhaseErrorCount},
                     {55, &R::LowPowerCount}});
  return true;
}

bool DecodeNL_DGPSData(const uint8_t* payload, size_t length, TNL_DGPSData& msg) {
  if (length < kNL_DGPSDataSize) return false;
  const SiRFPayload p(payload, length);
  using R = TNL_DGPSData;
  ReadSiRFFields<R>(p, msg,
                    {{0, &R::MID},
                     {1, &R::SVID},
                     {3, &R::IOD},
                     {5, &R::Source},
                     {6, &R::PRCorrection},
                     {10, &R::PRRateCorrection},
                     {14, &R::CorrectionAge},
                     {18, &R::Reserved}});
  return true;
}

bool DecodeNL_SVStateData(const uint8_t* payload, size_t length, TNL_SVStateData& msg) {
  if (length < kNL_SVStateDataSize) return false;
  const SiRFPayload p(payload, length);
  using R = TNL_SVStateData;
  ReadSiRFFields<R>(p, msg,
                    {{0, &R::MID},
                     {1, &R::SVID},
                     {2, &R::GPSTime},
                     {10, &R::PosX},
                     {18, &R::PosY},
                     {26, &R::PosZ},
                     {34, &R::VelX},
                     {42, &R::VelY},
                     {50, &R::VelZ},
                     {58, &R::ClockBias},
                     {66, &R::ClockDrift},
                     {70, &R::EphemerisFlag},
                     {71, &R::Reserved1},
                     {75, &R::Reserved2},
                     {79, &R::IonoDelay}});
  return true;
}

bool DecodeNL_InitData(const uint8_t* payload, size_t length, TNL_InitData& msg) {
  if (length < kNL_InitDataSize) return false;
  const SiRFPayload p(payload, length);
  using R = TNL_InitData;
  ReadSiRFFields<R>(p, msg,
                    {{0, &R::MID},
                     {1, &R::Reserved1},
                     {2, &R::AltMode},
                     {3, &R::AltSource},
                     {4, &R::Altitude},
                     {8, &R::DegradedMode},
                     {9, &R::DegradedTimeout},
                     {11, &R::DRTimeout},
                     {13, &R::Reserved2},
                     {15, &R::TrackSmoothMode},
                     {16, &R::Reserved3},
                     {17, &R::Reserved4},
                     {19, &R::Reserved5},
                     {21, &R::Reserved6},
                     {23, &R::DGPSSelection},
                     {24, &R::DGPSTimeout},
                     {26, &R::ElevMask},
                     {28, &R::Reserved7},
                     {30, &R::Reserved8},
                     {31, &R::Reserved9},
                     {33, &R::Reserved10},
                     {34, &R::Reserved11},
                     {36, &R::StaticNavMode},
                     {37, &R::Reserved12},
                     {39, &R::PosX},
                     {47, &R::PosY},
                     {55, &R::PosZ},
                     {63, &R::PosInitSource},
                     {64, &R::GPSTime},
                     {72, &R::GPSWeek},
                     {74, &R::TimeInitSource},
                     {75, &R::Drift},
                     {83, &R::DriftInitSource}});
  return true;
}

bool DecodeSBASParameter(const uint8_t* payload, size_t length, TSBASParameterMsg& msg) {
  if (length < kSBASParameterSize) return false;
  const SiRFPayload p(payload, length);
  using R = TSBASParameterMsg;
  ReadSiRFFields<R>(p, msg,
                    {{0, &R::MID},
                     {1, &R::SBASPRN},
                     {2, &R::SBASMode},
                     {3, &R::DGPSTimeout},
                     {4, &R::FlagBits},
                     {5, &R::Spare}});
  return true;
}

bool DecodeZelkoriCmd(const uint8_t* payload, size_t length, TZelkoriCmd& msg) {
  if (length < 3) return false;
  const SiRFPayload p(payload, length);
  const uint16_t sub = p.U16(1);
  if (sub == kSoftwareSNSubID) {
    if (length < 8) return false;
    TSoftwareSN r;
    using R = TSoftwareSN;
    ReadSiRFFields<R>(p, r, {{0, &R::MID}, {1, &R::SubID}, {3, &R::SubByte}, {4, &R::SerialNumber}});
    msg = r;
  } else if (sub == kDateOfTestSubID) {
    if (length < 16) return false;
    TDateOfTest r;
    using R = TDateOfTest;
    ReadSiRFFields<R>(p, r, {{0, &R::MID}, {1, &R::SubID}, {3, &R::SubByte}});
    ReadSiRFWords(p, 4, r.Values);
    msg = r;
  } else if (sub >= kZelkoriEnvFirstSubID && sub <= kZelkoriEnvLastSubID) {
    if (length < 6) return false;
    TZelkoriEnvCmd r;
    using R = TZelkoriEnvCmd;
    ReadSiRFFields<R>(p, r, {{0, &R::MID}, {1, &R::SubID}, {3, &R::SubByte}, {4, &R::Value}});
    msg = r;
  } else {
    msg = std::monostate{};
  }
  return true;
}
