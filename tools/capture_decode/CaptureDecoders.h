#pragma once
// The three decoders the capture tool can drive. Each feeds `bytes` in chunks of `chunk` bytes
// (0: all at once) and writes one JSON object per event fired, in order, one per line.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

void DecodeSiRFCapture(const std::vector<uint8_t>& bytes, size_t chunk, std::ostream& out);
void DecodeNMEACapture(const std::vector<uint8_t>& bytes, size_t chunk, std::ostream& out);
// protocolSiRF: true for the handheld SiRF parser, false for its NMEA parser.
void DecodeHandheldCapture(const std::vector<uint8_t>& bytes, size_t chunk, bool protocolSiRF,
                           std::ostream& out);
