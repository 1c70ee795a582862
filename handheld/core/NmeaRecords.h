#pragma once
// The records the handheld NMEA parser hands to its callbacks, one per sentence kind. Latitude and
// longitude stay as sent (ddmm.mmmm and dddmm.mmmm); the views turn them into degrees. A field
// that is empty or cannot be read holds 0; a time or date that cannot be read leaves its parts 0.
#include <array>
#include <cstdint>

#include "handheld/core/SatelliteStatus.h"

namespace handheld {

struct GgaRecord {
  uint8_t hour = 0;  // UTC
  uint8_t minute = 0;
  double second = 0;
  double latitude = 0;
  char ns = 0;
  double longitude = 0;
  char ew = 0;
  int32_t fixQuality = 0;  // digit value: 0 no fix, 1 GPS, 2 differential
  uint8_t satellitesUsed = 0;
  double hdop = 0;
  double altitude = 0;
  char altitudeUnit = 0;
  double geoidSeparation = 0;
  char separationUnit = 0;
  double differentialAge = 0;
  uint16_t differentialStation = 0;

  bool operator==(const GgaRecord&) const = default;
};

struct GllRecord {
  double latitude = 0;
  char ns = 0;
  double longitude = 0;
  char ew = 0;
  uint8_t hour = 0;
  uint8_t minute = 0;
  double second = 0;
  char status = 0;  // 'A' valid

  bool operator==(const GllRecord&) const = default;
};

struct GsaRecord {
  char mode = 0;
  uint8_t fixType = 0;              // digit value: 1 none, 2 2D, 3 3D
  std::array<int8_t, 12> prn = {};  // satellites used; 0 where the field is empty
  double pdop = 0;
  double hdop = 0;
  double vdop = 0;

  bool operator==(const GsaRecord&) const = default;
};

struct GsvSatellite {
  uint8_t prn = 0;
  int8_t elevation = 0;  // degrees
  int16_t azimuth = 0;   // degrees
  uint8_t snr = 0;       // dB-Hz
  SatelliteStatus status = ssWeak;

  bool operator==(const GsvSatellite&) const = default;
};

// The satellites of one group of GSV sentences, collected from its sentence 1 on.
struct GsvRecord {
  uint8_t numberOfSentences = 0;
  uint8_t sentenceNumber = 0;
  uint8_t satellitesInView = 0;
  std::array<GsvSatellite, 12> satellites = {};  // entry (sentence number - 1) * 4 + position

  bool operator==(const GsvRecord&) const = default;
};

struct RmcRecord {
  uint8_t hour = 0;
  uint8_t minute = 0;
  double second = 0;
  char status = 0;  // 'A' valid
  double latitude = 0;
  char ns = 0;
  double longitude = 0;
  char ew = 0;
  double speedKnots = 0;
  double course = 0;
  uint8_t year = 0;  // two digits
  uint8_t month = 0;
  uint8_t day = 0;
  double magneticVariation = 0;

  bool operator==(const RmcRecord&) const = default;
};

struct VtgRecord {
  double courseTrue = 0;
  char trueMark = 0;  // 'T'
  double courseMagnetic = 0;
  char magneticMark = 0;  // 'M'
  double speedKnots = 0;
  char knotsMark = 0;  // 'N'
  double speedKmh = 0;
  char kmhMark = 0;  // 'K'

  bool operator==(const VtgRecord&) const = default;
};

}  // namespace handheld
