#pragma once
// The line rate a program set on the far side of a pseudo-terminal.
//
// On Linux the terminal settings of a pty belong to its slave side, and the ioctls that read them
// answer through the master too, so the simulated receiver sees the rate the program chose without
// touching the program's descriptor. The rate is read with TCGETS2, which gives the number itself
// also for rates set with BOTHER (any rate) and not only for the Bnnn constants.

#include <cstdint>
#include <optional>

// The output rate in bit/s of the terminal behind `fd` (0 for B0, the hang-up rate); nothing when
// the settings cannot be read.
std::optional<uint32_t> ReadLineRate(int fd);

// Sets `fd` to raw mode (no echo, no line editing, no character translation) at `rate` bit/s.
// Returns false with errno set when the terminal refuses.
bool SetRawLine(int fd, uint32_t rate);
