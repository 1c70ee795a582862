#pragma once
// The handheld program's reader of SiRF binary frames.
//
// The serial link appends each received chunk with AddData and then calls Decode, which finds each
// frame by A0 A2, checks its length, end bytes and checksum, reports every good frame on
// OnProtocolOk and decodes messages 2, 4, 6, 7, 11, 12, 18 and 255, each only while its slot is set
// (with OnNavigation empty, message 2 moves neither the last navigation record nor the fix state).
//
// Callbacks run synchronously inside Decode (OnDevelopment also inside AddData), on the caller's
// thread, with the parser as their first argument; an empty slot is skipped. Set the slots once,
// before the reader thread starts. A callback must not call AddData or Decode; texts passed as
// string_view live only for the call.
//
// Thread use: none of its own. The serial link calls AddData, Decode and ClearBuffer from its reader
// thread under its receive lock; nothing else touches the object while that thread runs.
//
// Robustness: the receive buffer is fixed (at most 4095 bytes); a chunk that does not fit is dropped
// whole, and said so on OnDevelopment. A start whose length is 0 or makes the frame longer than
// kMaxFrame, or whose frame does not end in B0 B3 or fails its checksum, vouches for nothing: the
// search goes on from the byte after it, so a false start or a corrupted length can neither block
// the buffer nor swallow the good frames behind it. Still, the bytes of a frame that ends in B0 B3
// and fails only its checksum are a damaged frame, not noise: they never make OnProtocolFail fire.
// A message shorter than its layout is counted as good but not decoded.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "handheld/core/SirfRecords.h"

namespace handheld {

class SirfParser {
 public:
  static constexpr size_t kBufferSize = 4096;  // holds at most kBufferSize - 1 bytes
  static constexpr size_t kMaxFrame = 2048;    // start sequence to end sequence
  static constexpr size_t kMaxDevelopmentText = 199;
  static constexpr size_t kSoftwareVersionLength = 20;

  SirfParser() = default;
  virtual ~SirfParser() = default;
  SirfParser(const SirfParser&) = delete;
  SirfParser& operator=(const SirfParser&) = delete;

  // Appends a received chunk; returns false when it did not fit and was dropped whole, which
  // OnDevelopment reports with the number of bytes dropped.
  bool AddData(const uint8_t* bytes, size_t count);

  // Consumes every complete frame in the buffer, firing the callbacks. True when at least one
  // complete frame ending in B0 B3 was found in this call, even one with a wrong checksum (the baud
  // scan takes that as a sign of SiRF binary at this rate).
  bool Decode();

  // Forgets every buffered byte (the serial link calls it when the port opens or its rate changes).
  void ClearBuffer();
  size_t Buffered() const { return length_ - start_; }

  // True when the PRN is among the channel PRNs of the last navigation record; 0 never is.
  bool IsSVUsed(int prn) const;
  bool IsValidated() const { return validated_; }
  const NavigationRecord& LastNavigation() const { return navigation_; }

  // When a message 2 changes the fix state; before OnNavigation.
  std::function<void(SirfParser&, bool)> OnValidatedChange;
  // Message 255: its text up to the first 0 byte, at most kMaxDevelopmentText characters. Also a
  // chunk dropped because the buffer was full: "SiRF: Receive buffer full, <n> bytes dropped."
  std::function<void(SirfParser&, std::string_view)> OnDevelopment;
  // No A0 A2 left in the buffer, and bytes in it that are no frame's (those of a frame that failed
  // only its checksum are); the buffer is then emptied (but for a last A0, which may begin the
  // next frame).
  std::function<void(SirfParser&)> OnProtocolFail;
  // Every frame with a good length, end bytes and checksum, before it is decoded.
  std::function<void(SirfParser&)> OnProtocolOk;
  std::function<void(SirfParser&, NavigationRecord)> OnNavigation;
  std::function<void(SirfParser&, TrackerDataRecord)> OnTrackerData;
  // Message 6: the version text up to the first 0 byte, at most 20 characters.
  std::function<void(SirfParser&, std::string)> OnSoftwareVersion;
  std::function<void(SirfParser&, ClockStatusRecord)> OnClockStatus;
  std::function<void(SirfParser&, uint8_t)> OnCommandAck;  // the acknowledged message ID
  std::function<void(SirfParser&, uint8_t)> OnCommandNak;  // the refused message ID
  std::function<void(SirfParser&, bool)> OnCPUOnOff;      // message 18: payload byte 1 not 0

 private:
  void DecodeStep();
  bool FindSync();
  void DecodeMessage(const uint8_t* payload, size_t length);
  void DecodeNavigation(const uint8_t* p);
  void DecodeTrackerData(const uint8_t* p);
  void DecodeClockStatus(const uint8_t* p);
  void CompactBuffer();
  void ReportDroppedChunk(size_t count);

  bool validated_ = false;
  bool frameFlag_ = false;
  std::array<uint8_t, kBufferSize> buffer_ = {};
  size_t length_ = 0;  // end of the received bytes in buffer_
  size_t start_ = 0;   // first of them not yet consumed; the ones before wait to be moved out
  size_t pos_ = 0;
  // The end of the last frame that failed only its checksum (0: none in the buffer).
  size_t failedEnd_ = 0;
  NavigationRecord navigation_;
};

}  // namespace handheld
