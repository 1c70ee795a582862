#pragma once
// The three decoders the capture tool can drive. Each binds every event or callback slot of its
// decoder, hands it every block of `feed` (append, then decode, as the program's receive handler
// does) and writes one JSON line per event fired, in order, to `out`. The feed stops when the
// output can no longer be written.
#include <cstddef>

#include "CaptureFeed.h"
#include "JsonWriter.h"

// What the desktop program hands its decoder per received block: its receive handler reads what
// OnRxChar reports, at most the port's input queue, which the main window sets to 2048 bytes.
inline constexpr size_t kDesktopReceiveSize = 2048;

void DecodeSiRFCapture(CaptureFeed& feed, JsonWriter& out);
void DecodeNMEACapture(CaptureFeed& feed, JsonWriter& out);
// protocolSiRF: true for the handheld SiRF parser, false for its NMEA parser.
void DecodeHandheldCapture(CaptureFeed& feed, bool protocolSiRF, JsonWriter& out);
