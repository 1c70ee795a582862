#pragma once
// The parsers' callbacks that turn decoded records into what the views show: navigation labels,
// development lines, the satellite records of the signal view, the fix and protocol state.
//
// Thread: they run on the reader thread, inside the parsers' Decode and under the receive lock.
// Their changes gather in a DisplayBatch that the reader takes once the chunk is handled and hands
// to the window whole. The batch, the line report and `SatellitesUsed` are touched under the
// receive lock only.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "handheld/core/DisplayBatch.h"
#include "handheld/core/NmeaParser.h"
#include "handheld/core/SirfParser.h"
#include "platform/ClaimHold.h"

namespace handheld {

// Indexes of the navigation labels that change.
enum NavLabel : int {
  nlPosition = 2,
  nlVelocity = 4,
  nlLatitude = 6,
  nlLongitude = 8,
  nlAltitude = 10,
  nlUtc = 12,
  nlSatsUsed = 14,
  nlHdop = 16,
  nlPrnList = 17,
};

// What the messages decoded since the last take told of the line: the serial link's watch over
// what the status bar claims is fed from it.
struct LineReport {
  bool message = false;     // a good message was decoded: the line is synchronised
  std::optional<bool> fix;  // the last fix state a message reported (GGA, GLL, RMC, message 2)
  unsigned fixMessages = 0;  // which of those messages came (ClaimHold's bits)
  unsigned fixRepeated = 0;  // which of them came more than once (two reports read at once)
  bool scanEnded = false;   // a good message ended the baud and protocol scan
  bool noise = false;       // bytes came that hold no message (a parser's protocol fail)
};

class DisplayCallbacks {
 public:
  // `protocol` is the link's CurrentProtocol (read, and set by a protocol-ok); `portOpen` tells
  // whether a port is open.
  DisplayCallbacks(std::atomic<int32_t>& protocol, const std::atomic<bool>& portOpen)
      : protocol_(protocol), portOpen_(portOpen) {}

  // Sets the parsers' slots that the views use; the others are left empty.
  void Attach(NmeaParser& nmea, SirfParser& sirf);

  void ShowDevelopmentLine(std::string_view text);
  void ShowGGA(const GgaRecord& r);
  void ShowGSA(const GsaRecord& r);
  void ShowGSV(const GsvRecord& r);
  void ShowNavigation(const NavigationRecord& r);
  void ShowTrackerData(const TrackerDataRecord& r);
  void ShowFixState(bool valid);
  void ProtocolOk(int32_t state);  // psNMEA or psSiRF
  void ProtocolFail();
  // A message that carries the fix state (`message`, ClaimHold's bit for it): "Fixed" stands again
  // when it says valid (without the sound, which greets a fix that became valid, not one confirmed
  // again).
  void FixReported(bool valid, unsigned message);
  // No message confirmed the line, or the fix, for a while: the status stops claiming it.
  void DropSyncClaim();
  void DropFixClaim();
  LineReport TakeReport();

  int SatellitesUsed() const { return satellitesUsed_; }

  // The changes gathered since the last take; the reader adds its own (the LED, a read error).
  DisplayBatch& Pending() { return pending_; }
  // The changes gathered so far; the next ones start a new batch.
  DisplayBatch TakeBatch();

 private:
  DisplayBatch pending_;
  std::atomic<int32_t>& protocol_;
  const std::atomic<bool>& portOpen_;
  int satellitesUsed_ = 0;
  LineReport report_;
};

// ddmm.mmmm (or dddmm.mmmm) as degrees.
double DegreesFromNmea(double value);

// "[ 5,12,30]": the first `count` (at most 12) of the PRNs, each right-aligned in two places.
template <typename Array>
std::string PrnListText(const Array& prn, int count);

// The development line of a received text: CR LF cut off in the NMEA state, at most 199 characters.
std::string DevelopmentLineText(std::string_view text, int32_t protocol);

}  // namespace handheld
