#pragma once
// NMEA 0183 checksum: XOR of the characters between "$" and "*", written as two hexadecimal digits.
#include <cstdint>
#include <string>
#include <string_view>

uint8_t NMEAChecksum(std::string_view body);

// "$" + body + "*" + two upper-case hexadecimal digits + CR LF.
std::string NMEASentence(std::string_view body);
