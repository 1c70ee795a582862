#pragma once
// The handheld program's reader of NMEA 0183 sentences.
//
// The serial link appends each received chunk with AddData and then calls Decode, which cuts out
// every complete sentence ("$" up to its line feed), reports it on OnDevelopment, checks it and, for
// GGA, GLL, GSA, GSV, RMC and VTG, converts its fields into a record that goes by value to the
// sentence's slot. The parser also keeps the fix state (GGA quality, GLL and RMC status; the last one
// received decides) and reports its changes.
//
// Callbacks run synchronously inside Decode (OnDevelopment also inside AddData), on the caller's
// thread, with the parser as their first argument; an empty slot is skipped. Set the slots once,
// before the reader thread starts. A callback must not call AddData or Decode; a callback that
// hands work to another thread copies what it needs (texts passed as string_view live only for the
// call).
//
// Thread use: none of its own. The serial link calls AddData, Decode and ClearBuffer from its reader
// thread under its receive lock; nothing else touches the object while that thread runs.
//
// Robustness: the receive buffer is fixed (at most 4095 bytes); a chunk that does not fit is dropped
// whole, and said so on OnDevelopment. A "$" without a line feed within kMaxSentence bytes is given
// up, so the buffer never stays full; a new "$" before the line feed starts the sentence afresh (the
// broken fragment before it is discarded); a sentence holding a byte outside printable ASCII fails
// its checksum.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "handheld/core/NmeaRecords.h"

namespace handheld {

class NmeaParser {
 public:
  static constexpr size_t kBufferSize = 4096;   // holds at most kBufferSize - 1 bytes
  static constexpr size_t kMaxSentence = 1024;  // "$" to line feed, both included

  NmeaParser();
  virtual ~NmeaParser() = default;
  NmeaParser(const NmeaParser&) = delete;
  NmeaParser& operator=(const NmeaParser&) = delete;

  // Appends a received chunk; returns false when it did not fit and was dropped whole, which
  // OnDevelopment reports with the number of bytes dropped.
  bool AddData(const uint8_t* bytes, size_t count);
  bool AddData(std::string_view bytes) {
    return AddData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }

  // Consumes every complete sentence in the buffer, firing the callbacks. True when at least one
  // sentence was cut out in this call, whether or not it then passed its checksum (the baud scan
  // takes that as a sign of NMEA at this rate).
  bool Decode();

  // Forgets every buffered byte (the serial link calls it when the port opens or its rate changes).
  void ClearBuffer();
  size_t Buffered() const { return length_; }

  // True when the PRN is in the satellite list of the last GSA; 0 (an empty list entry) never is.
  bool IsSVUsed(int prn) const;
  bool IsValidated() const { return validated_; }

  const GgaRecord& LastGGA() const { return gga_; }
  const GsaRecord& LastGSA() const { return gsa_; }
  const GsvRecord& LastGSV() const { return gsv_; }

  std::function<void(NmeaParser&, GgaRecord)> OnGGA;
  std::function<void(NmeaParser&, GllRecord)> OnGLL;
  std::function<void(NmeaParser&, GsaRecord)> OnGSA;
  // After the last sentence of a group (sentence number equal to the number of sentences).
  std::function<void(NmeaParser&, GsvRecord)> OnGSV;
  std::function<void(NmeaParser&, RmcRecord)> OnRMC;
  std::function<void(NmeaParser&, VtgRecord)> OnVTG;
  // When a GGA, GLL or RMC changes the fix state; before that sentence's own slot.
  std::function<void(NmeaParser&, bool)> OnValidatedChange;
  // Every sentence cut out, before any check: "$" up to and including the line feed. Also a chunk
  // dropped because the buffer was full: "NMEA: Receive buffer full, <n> bytes dropped."
  std::function<void(NmeaParser&, std::string_view)> OnDevelopment;
  // No "$" left in the buffer; the buffer is then emptied.
  std::function<void(NmeaParser&)> OnProtocolFail;
  // A sentence with a good checksum and a word as its address, after the sentence's own slot.
  std::function<void(NmeaParser&)> OnProtocolOk;

 private:
  void DecodeStep();
  bool FindStart();
  void ExtractSentence();
  void ParseSentence(std::string_view text);
  void SplitFields(std::string_view text);
  std::string_view Field(size_t i) const { return i < fields_.size() ? fields_[i] : std::string_view(); }
  void SetValidated(bool value);
  void DecodeGGA();
  void DecodeGLL();
  void DecodeGSA();
  void DecodeGSV();
  void DecodeRMC();
  void DecodeVTG();
  void CompactBuffer();
  void ReportDroppedChunk(size_t count);

  bool validated_ = false;
  bool sentenceFlag_ = false;
  std::array<uint8_t, kBufferSize> buffer_ = {};
  size_t length_ = 0;
  size_t pos_ = 0;
  std::vector<std::string_view> fields_;  // views into the sentence being decoded
  size_t starField_ = 0;                  // index of the field that "*" ends; fields_.size() if none
  GgaRecord gga_;
  GllRecord gll_;
  GsaRecord gsa_;
  GsvRecord gsv_;
  RmcRecord rmc_;
  VtgRecord vtg_;
};

// The checksum test of a cut sentence (ending in its line feed): the XOR of the characters between
// "$" and the last five, against the two hexadecimal digits (either case) four and three places from
// the end. Non-hex digits, and a byte outside printable ASCII before the last two, make it fail.
bool VerifyNmeaChecksum(std::string_view text);

// hhmmss.sss: false (nothing written) when shorter than 8 characters or without "." at index 6;
// decimals that are missing count 0.
bool ParseNmeaTime(std::string_view text, uint8_t& hour, uint8_t& minute, double& second);
// ddmmyy: false (nothing written) when shorter than 6 characters.
bool ParseNmeaDate(std::string_view text, uint8_t& year, uint8_t& month, uint8_t& day);

}  // namespace handheld
