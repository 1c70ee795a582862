// Dispatch of good frames by message ID, the decoders of the navigation, tracker, clock, text and
// acknowledgement messages, and the message-name table.
#include <array>

#include "platform/Format.h"
#include "protocols/SiRFProtocol.h"

// Turns the current frame's payload into events. It reads the message ID from payload byte 0,
// fires OnSiRF_Event for every ID, then hands the payload to the decoder for that ID. Each decoder
// records the ID in FMessageID and decodes into a record; only a complete record goes to its
// Deliver method, which fires the matching event through Deliver. IDs with no case here go first
// to DecodePeripheryMessage, and only the ones it declines become a development text.
// Acknowledgements and MessageName both report a command as text, using a name table built on the
// first call.
void TSiRFProtocol::DecodeMessage() {
  const SiRFPayload payload(FMessage.data(), FMessage.size());
  // The payload reader checks bounds, so an empty FMessage makes this read throw std::out_of_range
  // instead of reading a stray byte.
  const uint8_t id = payload.U8(0);
  // The raw event fires before any decoding, so a handler also sees IDs whose payload is too short
  // to decode or that no decoder knows.
  if (OnSiRF_Event) OnSiRF_Event(this, id);
  switch (id) {
    case MID_GetNavigation:
      DecodeNavigation(payload);
      return;
    case MID_GetTracker:
      DecodeTrackerData(payload);
      return;
    case MID_GetClockStatus:
      DecodeClockStatus(payload);
      return;
    case MID_GetAck:
      DecodeAcknowledgement(payload, OnCommandAck, "SiRF(Ack): ");
      return;
    case MID_GetNak:
      DecodeAcknowledgement(payload, OnCommandNak, "SiRF(Nak): ");
      return;
    case MID_ASCIIData:
      DecodeDevelopment(payload);
      return;
    default:
      // Returning true means the periphery decoder took the message. Only IDs it declines reach
      // the text below, which prints the ID in lower-case hex, as in "(0x1f)".
      if (DecodePeripheryMessage(payload)) return;
      DeliverDevelopment(Format("Unknow Message (0x%x)", {id}));
  }
}

// A message shorter than its layout still counts as a good frame, but it is not decoded: a zero-filled
// navigation message would report position 0, 0, 0 and drop the fix.
void TSiRFProtocol::DecodeNavigation(const SiRFPayload& Payload) {
  // FMessageID is set before the length check, so it names the last message received even when
  // nothing is delivered.
  FMessageID = MID_GetNavigation;
  TNavigationMsg msg;
  if (DecodeNavigationPayload(Payload, msg)) DeliverNavigation(msg);
}

void TSiRFProtocol::DecodeTrackerData(const SiRFPayload& Payload) {
  FMessageID = MID_GetTracker;
  TTrackerDataMsg msg;
  if (DecodeTrackerDataPayload(Payload, msg)) DeliverTrackerData(msg);
}

void TSiRFProtocol::DecodeClockStatus(const SiRFPayload& Payload) {
  FMessageID = MID_GetClockStatus;
  TClockStatusMsg msg;
  if (DecodeClockStatusPayload(Payload, msg)) DeliverClockStatus(msg);
}

void TSiRFProtocol::DecodeDevelopment(const SiRFPayload& Payload) {
  FMessageID = MID_ASCIIData;
  DeliverDevelopment(DecodeDevelopmentPayload(Payload));
}

// A one-byte acknowledgement names no command; it is not reported as one.
void TSiRFProtocol::DecodeAcknowledgement(const SiRFPayload& Payload, const TCommandAckEvent& Event,
                                          const char* Prefix) {
  const auto acked = DecodeAcknowledgedID(Payload);
  if (!acked) return;
  // The typed event fires before the text, and both carry the same acknowledged ID.
  if (Event) Event(this, *acked);
  // An ID missing from the name table gives the prefix followed by "Unknown MID:" and the ID in
  // decimal.
  DeliverDevelopment(Prefix + MessageName(*acked));
}

void TSiRFProtocol::DeliverNavigation(const TNavigationMsg& Value) {
  // Validated follows the receiver also while the events are disabled.
  const bool fixValid = (Value.Mode2 & kNavigationFixValid) != 0;
  // Only a change of the fix bit fires an event. A run of valid fixes raises OnValidated once, and
  // OnUnvalidated fires only when a valid state is lost.
  if (!FValidated && fixValid) {
    FValidated = true;
    Deliver(OnValidated);
  } else if (FValidated && !fixValid) {
    FValidated = false;
    Deliver(OnUnvalidated);
  }
  // Every decoded navigation message is delivered, after any state-change event it caused.
  Deliver(OnNavigation, Value);
}

void TSiRFProtocol::DeliverTrackerData(const TTrackerDataMsg& Value) { Deliver(OnTrackerData, Value); }

void TSiRFProtocol::DeliverClockStatus(const TClockStatusMsg& Value) { Deliver(OnClockStatus, Value); }

void TSiRFProtocol::DeliverDevelopment(const std::string& Value) { Deliver(OnDevelopment, Value); }

void TSiRFProtocol::DeliverError(const std::string& Value) { Deliver(OnError, Value); }

std::string TSiRFProtocol::MessageName(uint8_t ID) {
  // The table is built once, on the first call, as a function-local static. Its 256 slots cover
  // every uint8_t value, so indexing by ID never leaves the array, and unlisted slots stay nullptr
  // from the value-initialisation.
  static const auto kNames = [] {
    std::array<const char*, 256> names{};
    const std::pair<uint8_t, const char*> known[] = {
        {MID_TrueNavigation, "MID_TrueNavigation"},
        {MID_GetNavigation, "MID_GetNavigation"},
        {MID_GetTrueTracker, "MID_GetTrueTracker"},
        {MID_GetTracker, "MID_GetTracker"},
        {MID_GetSWVersion, "MID_GetSWVersion"},
        {MID_GetClockStatus, "MID_GetClockStatus"},
        {MID_Get50BPS, "MID_Get50BPS"},
        {MID_GetThrPut, "MID_GetThrPut"},
        {MID_GetError, "MID_GetError"},
        {MID_GetAck, "MID_GetAck"},
        {MID_GetNak, "MID_GetNak"},
        {MID_GetVisList, "MID_GetVisList"},
        {MID_GetAlmanac, "MID_GetAlmanac"},
        {MID_GetEphemeris, "MID_GetEphemeris"},
        {MID_GetTestMode, "MID_GetTestMode"},
        {MID_GetRawDGPS, "MID_GetRawDGPS"},
        {MID_GetOkToSend, "MID_GetOkToSend"},
        {MID_GetNaviPara, "MID_GetNaviPara"},
        {MID_DGPSStatus, "MID_DGPSStatus"},
        {MID_SetNaviInit, "MID_SetNaviInit"},
        {MID_SetNMEAMode, "MID_SetNMEAMode"},
        {MID_SetAlmanac, "MID_SetAlmanac"},
        {MID_SetFormatDump, "MID_SetFormatDump"},
        {MID_SetPollSWVersion, "MID_SetPollSWVersion"},
        {MID_DGPSSourceControl, "MID_DGPSSourceControl"},
        {MID_SetSerialPort, "MID_SetSerialPort"},
        {MID_SetProtocol, "MID_SetProtocol"},
        {MID_SetNaviMode, "MID_SetNaviMode"},
        {MID_SetDOPMode, "MID_SetDOPMode"},
        {MID_SetDGPSMode, "MID_SetDGPSMode"},
        {MID_SetELEVMask, "MID_SetELEVMask"},
        {MID_SetPowerMask, "MID_SetPowerMask"},
        {MID_SetEditResi, "MID_SetEditResi"},
        {MID_SetSteadyStateDetector, "MID_SetSteadyStateDetector"},
        {MID_SetStatNav, "MID_SetStatNav"},
        {MID_SetPollClockStatus, "MID_SetPollClockStatus"},
        {MID_SetDGPSPort, "MID_SetDGPSPort"},
        {MID_SetPollAlmanac, "MID_SetPollAlmanac"},
        {MID_SetPollEphemeris, "MID_SetPollEphemeris"},
        {MID_SetFlashUpdate, "MID_SetFlashUpdate"},
        {MID_SetEphemeris, "MID_SetEphemeris"},
        {MID_SetOpMode, "MID_SetOpMode"},
        {MID_LowPower, "MID_LowPower"},
        {MID_SetPollNaviPara, "MID_SetPollNaviPara"},
        {MID_ChangeUartChnl, "MID_ChangeUartChnl"},
        {MID_SetMsgRate, "MID_SetMsgRate"},
        {MID_LPAcqParams, "MID_LPAcqParams"},
        {MID_ZelkoriCmd, "MID_ZelkoriCmd"},
        {MID_ASCIIData, "MID_ASCIIData"},
    };
    // If an ID appeared twice in the list, the later name would win.
    for (const auto& [id, name] : known) names[id] = name;
    return names;
  }();
  const char* name = kNames[ID];
  // Unlisted IDs are reported by number alone, in decimal.
  if (name == nullptr) return Format("Unknown MID:%d", {ID});
  // Two IDs have fixed texts of their own in the received-data list, not made by the format below:
  // the acknowledgement's cut short, the ASCII data's with a lower-case ID.
  if (ID == MID_GetAck) return "MID_GetAck(0xB";
  if (ID == MID_ASCIIData) return "MID_ASCIIData(0xff)";
  // Listed IDs print as the name followed by the ID in lower-case hex; for instance a listed ID of
  // 166 would give its name followed by "(0xa6)".
  return Format("%s(0x%x)", {name, ID});
}
