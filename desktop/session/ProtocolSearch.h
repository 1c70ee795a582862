#pragma once
// The arithmetic and the decisions of the main window's receive path and baud and protocol search,
// apart from the window so that each rule can be checked on its own.
#include <cstddef>
#include <cstdint>
#include <optional>

// Milliseconds the data LED stays lit for a block of `count` bytes at `baud`: a little more than half
// of the time the block took to arrive, (count x 700) div (baud div 8). Empty when baud div 8 is 0:
// there is no sensible time, and the division would fail.
std::optional<int64_t> DataLedInterval(int count, uint32_t baud);

// Milliseconds to wait after a write of `lastWriteCount` bytes at `baud` before a receiver switch is
// applied: Round(count x 30 / baud x 1000) + 10, the bytes' time on the line with ample margin.
// A baud rate of 0 gives just the 10 ms.
int64_t TxEmptyPause(int lastWriteCount, uint32_t baud);

// What the two baud detectors said about a block received at 19200 baud, and what follows from it.
struct TDetection {
  bool sirf = false;  // switch to SiRF binary (else NMEA)
  uint32_t baud = 0;
};
// SiRF wins only with a lower rate than NMEA's; equal rates go to NMEA. Empty when neither matched.
std::optional<TDetection> DecideDetection(bool sirfMatched, uint32_t sirfBaud, bool nmeaMatched, uint32_t nmeaBaud);

// The protocol scan: the first place in the block where an NMEA sentence ("$G") or a SiRF frame
// (A0 A2) starts. Blocks shorter than 10 bytes are not scanned.
struct TProtocolStart {
  bool sirf = false;
  size_t offset = 0;
};
std::optional<TProtocolStart> ScanForProtocol(const uint8_t* data, size_t count);

// The protocol timer's period in milliseconds: the search moves on every two seconds.
inline constexpr int kProtocolTimerInterval = 2000;

// How long a synchronised line may carry nothing but failures before the search starts again, as
// at connect: as long as the search itself lets noise run before it gives up.
inline constexpr int kFailuresBeforeSearchMs = 10000;

// A tick of the protocol timer: the seconds since connecting are ticks x (interval div 1000). The
// search listens again at 19200 baud while (s < 5 or data was seen) and s < 10; else it gives up.
enum class TTickAction { Listen, GiveUp };
TTickAction ProtocolTick(int syncTicks, int intervalMs, bool dataSeen);
