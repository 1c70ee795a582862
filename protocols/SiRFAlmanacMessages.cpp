#include "protocols/SiRFAlmanacMessages.h"

#include "protocols/SiRFFieldList.h"

namespace {

// Satellite numbers index a table of 32; anything else must not touch it.
bool IsTableSatellite(uint8_t svid) { return svid >= 1 && svid <= kSiRFSatellites; }

}  // namespace

TTableUpdate TAlmanacEphemerisTables::AddAlmanac(const uint8_t* payload, size_t length) {
  if (length < kAlmanacPayloadSize) return TTableUpdate::tuNotDecoded;
  const SiRFPayload p(payload, length);
  almanac_.MID = p.U8(0);
  const uint8_t n = p.U8(1);
  if (!IsTableSatellite(n)) return TTableUpdate::tuIgnored;
  TAlmanacEntry& entry = almanac_.SV[n - 1];
  entry.SVID = n;
  ReadSiRFWords(p, 2, entry.Data);
  return n == kSiRFSatellites ? TTableUpdate::tuComplete : TTableUpdate::tuStored;
}

TTableUpdate TAlmanacEphemerisTables::AddEphemeris(const uint8_t* payload, size_t length) {
  if (length < kEphemerisPayloadSize) return TTableUpdate::tuNotDecoded;
  const SiRFPayload p(payload, length);
  ephemeris_.MID = p.U8(0);
  const uint8_t n = p.U8(1);
  if (!IsTableSatellite(n)) return TTableUpdate::tuIgnored;
  ReadSiRFWords(p, 2, ephemeris_.SV[n - 1]);
  return n == kSiRFSatellites ? TTableUpdate::tuComplete : TTableUpdate::tuStored;
}

bool DecodeNavigationParam(const uint8_t* payload, size_t length, TNavigationParamMsg& msg) {
  if (length < kNavigationParamSize) return false;
  const SiRFPayload p(payload, length);
  using R = TNavigationParamMsg;
  ReadSiRFFields<R>(p, msg,
                    {{0, &R::MID},
                     {1, &R::AltConstraint},
                     {2, &R::AltMode},
                     {3, &R::AltSource},
                     {4, &R::Altitude},
                     {6, &R::DegradedMode},
                     {7, &R::DegradedTimeout},
                     {8, &R::DRTimeout},
                     {9, &R::TrackSmoothMode},
                     {10, &R::DOPMaskMode},
                     {11, &R::DGPSMode},
                     {12, &R::DGPSTimeout},
                     {13, &R::ElevMask},
                     {15, &R::PowerMask},
                     {16, &R::EditResidualThreshold},
                     {18, &R::SteadyDetectThreshold},
                     {19, &R::StaticNavThreshold},
                     {20, &R::LPState},
                     {21, &R::LPDutyCycle},
                     {22, &R::LPOnTime}});
  return true;
}

bool DecodeNavigationParam2(const uint8_t* payload, size_t length, TNavigationParam2Msg& msg) {
  if (length < kNavigationParam2Size) return false;
  const SiRFPayload p(payload, length);
  using R = TNavigationParam2Msg;
  ReadSiRFFields<R>(p, msg,
                    {{0, &R::MID},
                     {1, &R::Reserved1},
                     {5, &R::AltMode},
                     {6, &R::AltSource},
                     {7, &R::Altitude},
                     {9, &R::DegradedMode},
                     {10, &R::DegradedTimeout},
                     {11, &R::DRTimeout},
                     {12, &R::TrackSmoothMode},
                     {13, &R::StaticNav},
                     {14, &R::ThreeSVLSQ},
                     {15, &R::Reserved2},
                     {19, &R::DOPMaskMode},
                     {20, &R::ElevMask},
                     {22, &R::PowerMask},
                     {23, &R::Reserved3},
                     {27, &R::DGPSSource},
                     {28, &R::DGPSMode},
                     {29, &R::DGPSTimeout},
                     {30, &R::Reserved4},
                     {34, &R::PushToFix},
                     {35, &R::OnTime},
                     {39, &R::Interval},
                     {43, &R::UserTasks},
                     {44, &R::UserTaskPeriod},
                     {48, &R::TricklePower},
                     {49, &R::MaxAcqTime},
                     {53, &R::MaxOffTime},
                     {57, &R::Reserved5},
                     {61, &R::Reserved6}});
  return true;
}
