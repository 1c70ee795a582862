/*
 * These are pure functions with no state. They cover the LED and pause durations for a byte count
 * and baud rate, the choice between the two detectors' results, the scan for the first frame
 * start, and the protocol timer's listen-or-give-up rule.
 */
#include "desktop/session/ProtocolSearch.h"

#include "platform/Format.h"

std::optional<int64_t> DataLedInterval(int count, uint32_t baud) {
  const int64_t perMs = baud / 8;
  if (perMs == 0) return std::nullopt;
  // The product is formed in 64 bits: a 2048-byte block times 700 fits 32 bits, but a larger count
  // must not wrap to a negative interval.
  return static_cast<int64_t>(count) * 700 / perMs;
}

int64_t TxEmptyPause(int lastWriteCount, uint32_t baud) {
  if (baud == 0) return 10;
  return Round(static_cast<double>(static_cast<int64_t>(lastWriteCount) * 30) / baud * 1000.0) + 10;
}

std::optional<TDetection> DecideDetection(bool sirfMatched, uint32_t sirfBaud, bool nmeaMatched, uint32_t nmeaBaud) {
  if (sirfMatched && (!nmeaMatched || sirfBaud < nmeaBaud)) return TDetection{true, sirfBaud};
  if (nmeaMatched) return TDetection{false, nmeaBaud};
  return std::nullopt;
}

std::optional<TProtocolStart> ScanForProtocol(const uint8_t* data, size_t count) {
  if (count < 10) return std::nullopt;
  for (size_t p = 0; p + 1 < count; ++p) {
    if (data[p] == 0x24 && data[p + 1] == 0x47) return TProtocolStart{false, p};
    if (data[p] == 0xA0 && data[p + 1] == 0xA2) return TProtocolStart{true, p};
  }
  return std::nullopt;
}

TTickAction ProtocolTick(int syncTicks, int intervalMs, bool dataSeen) {
  // The division is integer, so a 2000 ms interval counts 2 s per tick. Ticks 0 to 2 (s up to 4)
  // listen, ticks 3 and 4 listen only once data is seen, and tick 5 (s = 10) gives up. An interval
  // under 1000 keeps s at 0.
  const int64_t s = static_cast<int64_t>(syncTicks) * (intervalMs / 1000);
  return ((s < 5 || dataSeen) && s < 10) ? TTickAction::Listen : TTickAction::GiveUp;
}
