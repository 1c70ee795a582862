/*
 * Decodes SiRF almanac and ephemeris messages into their per-satellite tables, and the two forms
 * of navigation-parameter message into records. The table decoders read the satellite number at
 * payload byte 1 and its words from byte 2 onward, and they write only that satellite's row. The
 * parameter decoders map fixed payload offsets to record fields through constexpr layouts.
 * Assertions at compile time tie each layout and word array to the payload length its decoder
 * demands.
 */
#include "protocols/SiRFAlmanacMessages.h"

#include "protocols/SiRFLayout.h"
#include "protocols/SiRFWords.h"

namespace {

// Satellite numbers index a table of 32; anything else must not touch it.
bool IsTableSatellite(uint8_t svid) { return svid >= 1 && svid <= kSiRFSatellites; }

// Byte 0 is the MID and byte 1 the satellite number, followed by two bytes per word: 2 + 2 * 14 =
// 30 for the almanac and 2 + 2 * 45 = 92 for the ephemeris.
static_assert(2 + 2 * std::tuple_size_v<decltype(TAlmanacEntry::Data)> == kAlmanacPayloadSize);
static_assert(2 + 2 * std::tuple_size_v<decltype(TEphemerisMsg::SV)::value_type> == kEphemerisPayloadSize);

using NP = TNavigationParamMsg;
// The offsets are payload bytes, so a two-byte field leaves a gap: Altitude at 4 pushes
// DegradedMode to 6, and LPOnTime at 22 runs to byte 24.
constexpr SiRFLayout kNavigationParamLayout{
    SiRFField<&NP::MID>{0},
    SiRFField<&NP::AltConstraint>{1},
    SiRFField<&NP::AltMode>{2},
    SiRFField<&NP::AltSource>{3},
    SiRFField<&NP::Altitude>{4},
    SiRFField<&NP::DegradedMode>{6},
    SiRFField<&NP::DegradedTimeout>{7},
    SiRFField<&NP::DRTimeout>{8},
    SiRFField<&NP::TrackSmoothMode>{9},
    SiRFField<&NP::DOPMaskMode>{10},
    SiRFField<&NP::DGPSMode>{11},
    SiRFField<&NP::DGPSTimeout>{12},
    SiRFField<&NP::ElevMask>{13},
    SiRFField<&NP::PowerMask>{15},
    SiRFField<&NP::EditResidualThreshold>{16},
    SiRFField<&NP::SteadyDetectThreshold>{18},
    SiRFField<&NP::StaticNavThreshold>{19},
    SiRFField<&NP::LPState>{20},
    SiRFField<&NP::LPDutyCycle>{21},
    SiRFField<&NP::LPOnTime>{22},
};
static_assert(kNavigationParamLayout.Size() == kNavigationParamSize);

using NP2 = TNavigationParam2Msg;
// Each four-byte field moves the next offset on by four (Reserved1 at 1 puts AltMode at 5), and
// Reserved6 at 61 runs to byte 65.
constexpr SiRFLayout kNavigationParam2Layout{
    SiRFField<&NP2::MID>{0},
    SiRFField<&NP2::Reserved1>{1},
    SiRFField<&NP2::AltMode>{5},
    SiRFField<&NP2::AltSource>{6},
    SiRFField<&NP2::Altitude>{7},
    SiRFField<&NP2::DegradedMode>{9},
    SiRFField<&NP2::DegradedTimeout>{10},
    SiRFField<&NP2::DRTimeout>{11},
    SiRFField<&NP2::TrackSmoothMode>{12},
    SiRFField<&NP2::StaticNav>{13},
    SiRFField<&NP2::ThreeSVLSQ>{14},
    SiRFField<&NP2::Reserved2>{15},
    SiRFField<&NP2::DOPMaskMode>{19},
    SiRFField<&NP2::ElevMask>{20},
    SiRFField<&NP2::PowerMask>{22},
    SiRFField<&NP2::Reserved3>{23},
    SiRFField<&NP2::DGPSSource>{27},
    SiRFField<&NP2::DGPSMode>{28},
    SiRFField<&NP2::DGPSTimeout>{29},
    SiRFField<&NP2::Reserved4>{30},
    SiRFField<&NP2::PushToFix>{34},
    SiRFField<&NP2::OnTime>{35},
    SiRFField<&NP2::Interval>{39},
    SiRFField<&NP2::UserTasks>{43},
    SiRFField<&NP2::UserTaskPeriod>{44},
    SiRFField<&NP2::TricklePower>{48},
    SiRFField<&NP2::MaxAcqTime>{49},
    SiRFField<&NP2::MaxOffTime>{53},
    SiRFField<&NP2::Reserved5>{57},
    SiRFField<&NP2::Reserved6>{61},
};
static_assert(kNavigationParam2Layout.Size() == kNavigationParam2Size);

}  // namespace

TTableUpdate TAlmanacEphemerisTables::AddAlmanac(const uint8_t* payload, size_t length) {
  // Bytes past the 30 read here are ignored, so a longer payload still decodes.
  if (length < kAlmanacPayloadSize) return TTableUpdate::tuNotDecoded;
  const SiRFPayload p(payload, length);
  almanac_.MID = p.U8(0);
  const uint8_t n = p.U8(1);
  if (!IsTableSatellite(n)) return TTableUpdate::tuIgnored;
  // Here n is 1 to 32, so the index runs from 0 to 31; satellite 7, for example, fills SV[6].
  TAlmanacEntry& entry = almanac_.SV[n - 1];
  entry.SVID = n;
  ReadSiRFWords(p, 2, entry.Data);
  // Satellite 32 reports tuComplete even when other rows were not refreshed by this poll, because
  // rows are never cleared and keep older words.
  return n == kSiRFSatellites ? TTableUpdate::tuComplete : TTableUpdate::tuStored;
}

TTableUpdate TAlmanacEphemerisTables::AddEphemeris(const uint8_t* payload, size_t length) {
  if (length < kEphemerisPayloadSize) return TTableUpdate::tuNotDecoded;
  const SiRFPayload p(payload, length);
  ephemeris_.MID = p.U8(0);
  const uint8_t n = p.U8(1);
  if (!IsTableSatellite(n)) return TTableUpdate::tuIgnored;
  // An ephemeris row has no satellite number of its own, so only the 45 words are written, into
  // row n - 1.
  ReadSiRFWords(p, 2, ephemeris_.SV[n - 1]);
  return n == kSiRFSatellites ? TTableUpdate::tuComplete : TTableUpdate::tuStored;
}

bool DecodeNavigationParam(const uint8_t* payload, size_t length, TNavigationParamMsg& msg) {
  if (length < kNavigationParamSize) return false;
  // The length check above guarantees that all 24 bytes the layout covers are present.
  kNavigationParamLayout.Read(SiRFPayload(payload, length), msg);
  return true;
}

bool DecodeNavigationParam2(const uint8_t* payload, size_t length, TNavigationParam2Msg& msg) {
  if (length < kNavigationParam2Size) return false;
  // A 24-byte payload is refused here, because this layout needs 65 bytes.
  kNavigationParam2Layout.Read(SiRFPayload(payload, length), msg);
  return true;
}
