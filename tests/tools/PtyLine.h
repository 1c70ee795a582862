#pragma once
// Sets the program's side of a pseudo-terminal as a serial port would: raw, at a chosen rate, either
// through the classic Bnnn constants or through termios2 with BOTHER (how our serial port sets any rate).
#include <cstdint>

bool SetLineRate(int fd, uint32_t rate, bool withBother);
