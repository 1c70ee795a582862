/*
 * Reads the whole file, skips its leading comment lines, takes NMEA or SiRF from whichever message
 * start comes first and cuts the data into units, one per sentence or good frame. Units are then
 * joined into bursts, each burst starting at a unit whose key matches the first unit's key.
 */
#include "tools/receiver_sim/Capture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "protocols/SiRFFrame.h"

namespace {

constexpr size_t kMaxFrame = 2048;

struct Unit {
  std::string key;  // sentence address or SiRF message ID
  std::vector<uint8_t> bytes;
};

// A sentence runs from '$' to the next CR or LF or the end of the data; its key is the text before
// the first comma, such as "$GPGGA", and CR LF replaces whatever line end it had.
std::vector<Unit> NmeaUnits(const std::vector<uint8_t>& data, size_t from) {
  std::vector<Unit> units;
  size_t i = from;
  while (i < data.size()) {
    if (data[i] != '$') {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < data.size() && data[end] != '\n' && data[end] != '\r') ++end;
    Unit u;
    u.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(i), data.begin() + static_cast<std::ptrdiff_t>(end));
    const size_t comma = std::string(u.bytes.begin(), u.bytes.end()).find(',');
    u.key = std::string(u.bytes.begin(), u.bytes.begin() + static_cast<std::ptrdiff_t>(std::min(comma, u.bytes.size())));
    u.bytes.push_back('\r');
    u.bytes.push_back('\n');
    units.push_back(std::move(u));
    i = end;
  }
  return units;
}

std::vector<Unit> SirfUnits(const std::vector<uint8_t>& data, size_t from) {
  std::vector<Unit> units;
  size_t i = from;
  while (i + kSiRFFrameOverhead <= data.size()) {
    if (data[i] != kSiRFStart1 || data[i + 1] != kSiRFStart2) {
      ++i;
      continue;
    }
    // The length is big-endian, bytes 0x00 0x29 giving 41; a candidate that is zero, oversized,
    // truncated or fails SiRFFrameIsGood is passed one byte at a time, so a good frame starting
    // inside it is still found.
    const size_t length = (static_cast<size_t>(data[i + 2]) << 8) | data[i + 3];
    if (length == 0 || length + kSiRFFrameOverhead > kMaxFrame || i + length + kSiRFFrameOverhead > data.size() ||
        !SiRFFrameIsGood(data.data() + i, length + kSiRFFrameOverhead)) {
      ++i;
      continue;
    }
    Unit u;
    u.key = std::to_string(data[i + 4]);
    u.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(i),
                   data.begin() + static_cast<std::ptrdiff_t>(i + length + kSiRFFrameOverhead));
    units.push_back(std::move(u));
    i += length + kSiRFFrameOverhead;
  }
  return units;
}

}  // namespace

Capture LoadCapture(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the capture " + fileName);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // Skip the comment lines at the top.
  size_t start = 0;
  // Only lines at the very start count as comments; one without an LF takes the rest of the file
  // with it.
  while (start < data.size() && data[start] == '#') {
    while (start < data.size() && data[start] != '\n') ++start;
    if (start < data.size()) ++start;
  }
  // The first start of a message decides the protocol.
  size_t firstDollar = data.size();
  size_t firstFrame = data.size();
  for (size_t i = start; i < data.size(); ++i) {
    if (data[i] == '$' && firstDollar == data.size()) firstDollar = i;
    if (i + 1 < data.size() && data[i] == kSiRFStart1 && data[i + 1] == kSiRFStart2 && firstFrame == data.size()) {
      firstFrame = i;
    }
    if (firstDollar < data.size() && firstFrame < data.size()) break;
  }
  Capture capture;
  // If neither start occurs, both stay at data.size() and the capture is taken as NMEA.
  capture.sirf = firstFrame < firstDollar;
  const std::vector<Unit> units = capture.sirf ? SirfUnits(data, start) : NmeaUnits(data, start);
  if (units.empty()) throw std::runtime_error("the capture " + fileName + " holds no NMEA sentence or SiRF frame");

  const std::string& opener = units.front().key;
  for (const Unit& u : units) {
    // Units GGA, GSA, RMC, GGA, GSA give the bursts GGA GSA RMC and GGA GSA.
    if (u.key == opener || capture.bursts.empty()) capture.bursts.emplace_back();
    capture.bursts.back().insert(capture.bursts.back().end(), u.bytes.begin(), u.bytes.end());
  }
  return capture;
}
