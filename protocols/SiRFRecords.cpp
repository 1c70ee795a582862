/*
 * Turns the payloads of the navigation, tracker, clock-status, development and acknowledgement
 * messages into records. Each record's byte offsets are listed once as a constexpr layout, and a
 * static_assert checks that the layout's size equals the payload size, so one length check in the
 * decoder covers every field the layout reads. Each decoder fills a local record and copies it to
 * out only on success, so on false the caller's record is left as it was.
 */
#include "protocols/SiRFRecords.h"

#include <algorithm>

#include "protocols/SiRFLayout.h"

namespace {

using N = TNavigationMsg;
// PRN is read whole here and then cut to SVCount by the decoder.
constexpr SiRFLayout kNavigationLayout{
    SiRFField<&N::MID>{0},      SiRFField<&N::X>{1},       SiRFField<&N::Y>{5},
    SiRFField<&N::Z>{9},        SiRFField<&N::VX>{13},     SiRFField<&N::VY>{15},
    SiRFField<&N::VZ>{17},      SiRFField<&N::Mode1>{19},  SiRFField<&N::HDOP>{20},
    SiRFField<&N::Mode2>{21},   SiRFField<&N::GPSWeek>{22}, SiRFField<&N::GPSTOW>{24},
    SiRFField<&N::SVCount>{28}, SiRFField<&N::PRN>{29},
};
// If a field is added or moved so that the layout no longer matches kNavigationPayloadSize, the
// build fails instead of the decoder reading past the checked length.
static_assert(kNavigationLayout.Size() == kNavigationPayloadSize);

using T = TTrackerDataMsg;
constexpr SiRFLayout kTrackerLayout{
    SiRFField<&T::MID>{0},
    SiRFField<&T::GPSWeek>{1},
    SiRFField<&T::GPSTOW>{3},
    SiRFField<&T::Channels>{7},
};
constexpr size_t kFirstChannel = 8;
constexpr size_t kChannelSize = 15;

using C = TTrackerChannel;
// Offsets within one channel.
constexpr SiRFLayout kChannelLayout{
    SiRFField<&C::SVID>{0}, SiRFField<&C::Azimuth>{1}, SiRFField<&C::Elevation>{2},
    SiRFField<&C::State>{3}, SiRFField<&C::CNo>{5},
};
static_assert(kChannelLayout.Size() == kChannelSize);
static_assert(kTrackerLayout.Size() == kFirstChannel);
static_assert(kFirstChannel + 12 * kChannelSize == kTrackerDataPayloadSize);

using K = TClockStatusMsg;
constexpr SiRFLayout kClockLayout{
    SiRFField<&K::MID>{0},         SiRFField<&K::GPSWeek>{1},    SiRFField<&K::GPSTOW>{3},
    SiRFField<&K::SVCount>{7},     SiRFField<&K::ClockDrift>{8}, SiRFField<&K::ClockBias>{12},
    SiRFField<&K::EstGPSTime>{16},
};
static_assert(kClockLayout.Size() == kClockStatusPayloadSize);

}  // namespace

// A payload longer than the layout is accepted and its extra bytes are ignored.
bool DecodeNavigationPayload(const SiRFPayload& payload, TNavigationMsg& out) {
  if (payload.size() < kNavigationPayloadSize) return false;
  TNavigationMsg msg;
  kNavigationLayout.Read(payload, msg);
  // The receiver leaves stale bytes in the unused PRN slots; only the first SVCount are satellites.
  std::fill(msg.PRN.begin() + std::min<size_t>(msg.SVCount, msg.PRN.size()), msg.PRN.end(), 0);
  out = msg;
  return true;
}

bool DecodeTrackerDataPayload(const SiRFPayload& payload, TTrackerDataMsg& out) {
  if (payload.size() < kTrackerDataPayloadSize) return false;
  TTrackerDataMsg msg;
  kTrackerLayout.Read(payload, msg);
  // All twelve channels, whatever Channels says: idle channels come zeroed.
  for (size_t k = 0; k < msg.Channel.size(); ++k)
    kChannelLayout.Read(payload, msg.Channel[k], kFirstChannel + kChannelSize * k);
  out = msg;
  return true;
}

bool DecodeClockStatusPayload(const SiRFPayload& payload, TClockStatusMsg& out) {
  if (payload.size() < kClockStatusPayloadSize) return false;
  TClockStatusMsg msg;
  kClockLayout.Read(payload, msg);
  out = msg;
  return true;
}

std::string DecodeDevelopmentPayload(const SiRFPayload& payload) {
  // Byte 0 is the message ID; the text runs from byte 1 to the first NUL or the payload end, so a
  // payload holding only the ID gives an empty string.
  if (payload.size() <= 1) return {};
  const auto* begin = reinterpret_cast<const char*>(payload.data()) + 1;
  const auto* end = reinterpret_cast<const char*>(payload.data()) + payload.size();
  return std::string(begin, std::find(begin, end, '\0'));
}

std::optional<uint8_t> DecodeAcknowledgedID(const SiRFPayload& payload) {
  // The acknowledged ID is at offset 1, after the message's own ID, so a one-byte payload yields
  // nothing.
  if (payload.size() < 2) return std::nullopt;
  return payload.U8(1);
}
