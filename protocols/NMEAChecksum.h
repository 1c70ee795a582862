#pragma once
// The NMEA sentences the desktop program writes: "$", the body, "*", the checksum as two upper-case
// hexadecimal digits, CR LF.
#include <string>
#include <string_view>

#include "platform/WireChecksums.h"

// "$" + body + "*" + two upper-case hexadecimal digits + CR LF.
std::string NMEASentence(std::string_view body);
