#pragma once
// A receiver capture cut into the bursts the receiver sent, for replay.
//
// The file holds the bytes as they came over the line (comment lines starting with "#" before the
// data are skipped). Its protocol is the kind of its first message: NMEA sentences (lone LF line ends,
// as captures are often stored, become CR LF) or SiRF binary frames (bytes between frames and frames
// with a bad checksum are dropped). A burst runs from one message of the kind that opens the capture
// (the same sentence address, or the same SiRF message ID) to the next one, as a receiver starts every
// second with the same message.
#include <cstdint>
#include <string>
#include <vector>

struct Capture {
  bool sirf = false;                            // SiRF binary, else NMEA
  std::vector<std::vector<uint8_t>> bursts;     // never empty after a successful load
};

// Loads `fileName`; throws std::runtime_error with a message for the user when the file cannot be
// read or holds no message.
Capture LoadCapture(const std::string& fileName);
