// Sentence decoding of TNMEA0183: each known sentence is checked (item count, checksum), its fields
// converted by its table into the component's record, and its event fired.
#include <array>
#include <exception>

#include "protocols/NMEA0183.h"
#include "protocols/NMEAFields.h"
#include "protocols/NMEAItems.h"

namespace {

using GGA = TGGAMsg;
using GLL = TGLLMsg;
using GSA = TGSAMsg;
using GSV = TGSVMsg;
using RMC = TRMCMsg;
using VTG = TVTGMsg;

const std::array<TFieldRule<GGA>, 14> kGGAFields = {{
    {1, &TGGAStr::UTCTime, &GGA::UTCTime},
    {2, &TGGAStr::Latitude, &GGA::Latitude},
    {3, &TGGAStr::NS, &GGA::NS},
    {4, &TGGAStr::Longitude, &GGA::Longitude},
    {5, &TGGAStr::EW, &GGA::EW},
    {6, &TGGAStr::FixQuality, &GGA::FixQuality},
    {7, &TGGAStr::SatsUsed, &GGA::SatsUsed},
    {8, &TGGAStr::HDOP, &GGA::HDOP},
    {9, &TGGAStr::Altitude, &GGA::Altitude},
    {10, &TGGAStr::AltitudeUnit, &GGA::AltitudeUnit},
    {11, &TGGAStr::GeoidSeparation, &GGA::GeoidSeparation},
    {12, &TGGAStr::GeoidUnit, &GGA::GeoidUnit},
    {13, &TGGAStr::DGPSAge, &GGA::DGPSAge},
    {14, &TGGAStr::DGPSStation, &GGA::DGPSStation},
}};

const std::array<TFieldRule<GLL>, 6> kGLLFields = {{
    {1, &TGLLStr::Latitude, &GLL::Latitude},
    {2, &TGLLStr::NS, &GLL::NS},
    {3, &TGLLStr::Longitude, &GLL::Longitude},
    {4, &TGLLStr::EW, &GLL::EW},
    {5, &TGLLStr::UTCTime, &GLL::UTCTime},
    {6, &TGLLStr::Status, &GLL::Status},
}};

// Mode and fix type are required; the twelve satellite IDs (items 3 to 14) follow, then the DOPs.
const std::array<TFieldRule<GSA>, 2> kGSAHeadFields = {{
    {1, &TGSAStr::Mode, &GSA::Mode, true},
    {2, &TGSAStr::FixType, &GSA::FixType, true},
}};
constexpr size_t kGSAFirstPRN = 3;
const std::array<TFieldRule<GSA>, 3> kGSATailFields = {{
    {15, &TGSAStr::PDOP, &GSA::PDOP},
    {16, &TGSAStr::HDOP, &GSA::HDOP},
    {17, &TGSAStr::VDOP, &GSA::VDOP},
}};

// The satellites follow from item 4 on, four items each.
const std::array<TFieldRule<GSV>, 3> kGSVFields = {{
    {1, &TGSVStr::TotalMsgs, &GSV::TotalMsgs},
    {2, &TGSVStr::MsgNumber, &GSV::MsgNumber},
    {3, &TGSVStr::SatsInView, &GSV::SatsInView},
}};

const std::array<TFieldRule<RMC>, 11> kRMCFields = {{
    {1, &TRMCStr::UTCTime, &RMC::UTCTime},
    {2, &TRMCStr::Status, &RMC::Status},
    {3, &TRMCStr::Latitude, &RMC::Latitude},
    {4, &TRMCStr::NS, &RMC::NS},
    {5, &TRMCStr::Longitude, &RMC::Longitude},
    {6, &TRMCStr::EW, &RMC::EW},
    {7, &TRMCStr::SpeedKnots, &RMC::SpeedKnots},
    {8, &TRMCStr::Course, &RMC::Course},
    {9, &TRMCStr::Date, &RMC::Date},
    {10, &TRMCStr::MagVariation, &RMC::MagVariation},
    {11, &TRMCStr::MagVarEW, &RMC::MagVarEW},
}};

const std::array<TFieldRule<VTG>, 8> kVTGFields = {{
    {1, &TVTGStr::CourseTrue, &VTG::CourseTrue},
    {2, &TVTGStr::TrueRef, &VTG::TrueRef},
    {3, &TVTGStr::CourseMagnetic, &VTG::CourseMagnetic},
    {4, &TVTGStr::MagneticRef, &VTG::MagneticRef},
    {5, &TVTGStr::SpeedKnots, &VTG::SpeedKnots},
    {6, &TVTGStr::KnotsUnit, &VTG::KnotsUnit},
    {7, &TVTGStr::SpeedKmh, &VTG::SpeedKmh, false, true},
    {8, &TVTGStr::KmhUnit, &VTG::KmhUnit, false, true},
}};

// Address, item count and checksum of a sentence. Receivers of NMEA 2.3 and later append fields
// (a mode field to RMC, GLL and VTG, a system ID to GSA): more items than the sentence needs are
// accepted and the extra ones ignored; the checksum is always the last item.
template <class Msg>
bool CheckSentence(Msg& msg, const std::string& text, const std::vector<std::string_view>& items,
                   size_t minimumItems) {
  msg.ID.assign(items.front());
  if (items.size() < minimumItems) return false;
  const std::string_view checksum = items.back();
  uint32_t value;
  if (!IsHex(checksum) || !HexTextToInteger(checksum, value)) return false;
  msg.Checksum = static_cast<uint8_t>(value);
  return TNMEA0183::VerifyChecksum(text, msg.Checksum);
}

enum class TSatItem { Stored, EndOfList, GiveUp };

// A satellite's number as its field's low bits: an item that is not an integer ends the sentence's
// list of satellites, one that looks like an integer but does not convert gives up the sentence.
template <class T>
TSatItem ConvertSatItem(std::string_view item, T& value) {
  int32_t v;
  switch (ReadInteger(item, v)) {
    case TNumberRead::Converted:
      value = static_cast<T>(v);
      return TSatItem::Stored;
    case TNumberRead::Refused:
      return TSatItem::EndOfList;
    case TNumberRead::Failed:
      break;
  }
  return TSatItem::GiveUp;
}

// A satellite's PRN, elevation or azimuth: an empty item reads 0 and keeps the old text, and, like
// any item that is not an integer, ends the sentence's list of satellites.
template <class T>
TSatItem ReadSatItem(std::string_view item, std::string& text, T& value) {
  if (item.empty()) {
    value = 0;
    return TSatItem::EndOfList;
  }
  text.assign(item);
  return ConvertSatItem(item, value);
}

// The signal level is empty for a satellite that is not tracked: it reads 0 and the list goes on.
TSatItem ReadSNRItem(std::string_view item, std::string& text, uint8_t& value) {
  text.assign(item);
  if (item.empty()) {
    value = 0;
    return TSatItem::Stored;
  }
  return ConvertSatItem(item, value);
}

}  // namespace

bool TNMEA0183::ParseTime(std::string_view Text, TNMEATime& Time) {
  return ReadNMEATime(Text, Time) == TReadResult::Read;
}

bool TNMEA0183::ParseDate(std::string_view Text, TNMEADate& Date) {
  return ReadNMEADate(Text, Date) == TReadResult::Read;
}

// Only the talker "GP" is decoded (and the proprietary "$QZV"); other addresses are left alone.
// A sentence that fails its checks or conversions is given up alone: no event, the fields already
// converted stay, and decoding goes on with the next sentence. So does a sentence whose handler
// raises; the handler's reason goes to OnError.
void TNMEA0183::ParseSentence(const std::string& Text) {
  SplitItems(Text, FItems);
  const std::string_view address = FItems.front();
  try {
    if (address == "$GPGGA")
      ParseGGA(Text);
    else if (address == "$GPGLL")
      ParseGLL(Text);
    else if (address == "$GPGSA")
      ParseGSA(Text);
    else if (address == "$GPGSV" && FItems.size() > 5)
      ParseGSV(Text);
    else if (address == "$GPRMC")
      ParseRMC(Text);
    else if (address == "$GPVTG")
      ParseVTG(Text);
    else if (address == "$QZV")
      ParseQZV();
  } catch (const std::exception& e) {
    if (OnError) OnError(this, e.what());
  } catch (...) {
    if (OnError) OnError(this, "Unknown error");
  }
}

bool TNMEA0183::ParseGGA(const std::string& Text) {
  if (!CheckSentence(FGGA, Text, FItems, 16) || !ConvertFields(FGGA, kGGAFields, FItems))
    return false;
  // An empty quality field keeps the previous quality, and so the fix state.
  if (!Validated && FGGA.FixQuality != 0) {
    Validated = true;
    Fire(OnValidated);
  } else if (Validated && FGGA.FixQuality == 0) {
    Validated = false;
    Fire(OnUnvalidated);
  }
  Fire(OnGGA, FGGA);
  return true;
}

bool TNMEA0183::ParseGLL(const std::string& Text) {
  if (!CheckSentence(FGLL, Text, FItems, 8) || !ConvertFields(FGLL, kGLLFields, FItems))
    return false;
  Fire(OnGLL, FGLL);
  return true;
}

bool TNMEA0183::ParseGSA(const std::string& Text) {
  if (!CheckSentence(FGSA, Text, FItems, 19) || !ConvertFields(FGSA, kGSAHeadFields, FItems))
    return false;
  for (size_t n = 0; n < FGSA.PRN.size(); ++n) {
    // An unused slot reads 0 and keeps its old text.
    const std::string_view item = FItems[kGSAFirstPRN + n];
    if (item.empty()) {
      FGSA.PRN[n] = 0;
      continue;
    }
    FGSA.Str.PRN[n].assign(item);
    if (!ConvertIntegerItem(item, FGSA.PRN[n])) return false;
  }
  if (!ConvertFields(FGSA, kGSATailFields, FItems)) return false;
  Fire(OnGSA, FGSA);
  return true;
}

// A group of GSV sentences fills the twelve channels: sentence 1 opens the group, the sentence
// whose number equals the total delivers it. A group without its first sentence goes on from where
// the last one left.
bool TNMEA0183::ParseGSV(const std::string& Text) {
  if (!CheckSentence(FGSV, Text, FItems, 6) || !ConvertFields(FGSV, kGSVFields, FItems))
    return false;
  if (FGSV.MsgNumber == 1) {
    FGSVIndex = 0;
    FGSV.Channel.fill(TGSVChannel{});
  }
  const size_t satellites = (FItems.size() - 5) / 4;
  for (size_t s = 0; s < satellites; ++s) {
    // More than twelve satellites (in view, or counted on from a group whose first sentence was
    // lost) have no channel to go to and are left out.
    if (FGSVIndex >= static_cast<int32_t>(FGSV.Channel.size())) break;
    ++FGSVIndex;
    TGSVChannel& channel = FGSV.Channel[static_cast<size_t>(FGSVIndex - 1)];
    TSVChannelStr& text = FGSV.Str.Channel[static_cast<size_t>(FGSVIndex - 1)];
    const size_t item = 4 * s + 4;
    TSatItem r = ReadSatItem(FItems[item], text.PRN, channel.PRN);
    if (r == TSatItem::Stored) r = ReadSatItem(FItems[item + 1], text.Elevation, channel.Elevation);
    if (r == TSatItem::Stored) r = ReadSatItem(FItems[item + 2], text.Azimuth, channel.Azimuth);
    if (r == TSatItem::Stored) r = ReadSNRItem(FItems[item + 3], text.SNR, channel.SNR);
    if (r == TSatItem::GiveUp) return false;
    if (r == TSatItem::EndOfList) break;
  }
  if (FGSV.TotalMsgs == FGSV.MsgNumber) Fire(OnGSV, FGSV);
  return true;
}

bool TNMEA0183::ParseRMC(const std::string& Text) {
  if (!CheckSentence(FRMC, Text, FItems, 13) || !ConvertFields(FRMC, kRMCFields, FItems))
    return false;
  Fire(OnRMC, FRMC);
  return true;
}

bool TNMEA0183::ParseVTG(const std::string& Text) {
  if (!CheckSentence(FVTG, Text, FItems, 10) || !ConvertFields(FVTG, kVTGFields, FItems))
    return false;
  Fire(OnVTG, FVTG);
  return true;
}

// A proprietary sentence handed over whole, with no checks, whatever DisableMsg says.
void TNMEA0183::ParseQZV() {
  if (!OnQZV) return;
  const std::vector<std::string> items(FItems.begin(), FItems.end());
  OnQZV(this, items);
}
