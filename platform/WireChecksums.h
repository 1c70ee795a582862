#pragma once
// The checksums of the receiver's two wire formats, one function each, shared by both programs'
// decoders and command builders. Only the arithmetic lives here: how each program writes or reads
// the digits (the desktop in upper case, the handheld in lower case) stays with its own code.
// Plain functions without state, safe on any thread.
#include <cstddef>
#include <cstdint>
#include <string_view>

// NMEA 0183: the XOR of the characters of `body`, which is what stands between "$" and "*".
uint8_t NMEAChecksum(std::string_view body);

// SiRF binary: the sum of the `length` payload bytes as unsigned values, kept to its low 15 bits
// (0 to 0x7FFF), so that the first checksum byte on the wire is never above 0x7F.
uint16_t SiRFChecksum(const uint8_t* payload, size_t length);
