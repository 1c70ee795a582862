#pragma once
// A receiver's view of the sky for the simulated receiver: a position driving east at a steady
// 36 km/h from a fixed start, eight satellites that drift slowly across the sky, and the receiver's
// time. Every output second is built from one FixModel::Epoch, in NMEA sentences or in SiRF binary
// messages, so both protocols report the same fix.
#include <cstdint>
#include <string>
#include <vector>

struct SimSatellite {
  uint8_t prn;
  double azimuth;    // degrees
  double elevation;  // degrees
  uint8_t cno;       // dB-Hz
  bool used;         // in the navigation solution
};

struct SimEpoch {
  int64_t utcMs;  // UTC, milliseconds since 1970
  double latitude;
  double longitude;
  double altitude;  // metres above the ellipsoid
  double speedMps;
  double courseDeg;
  double hdop;
  std::vector<SimSatellite> satellites;
};

class FixModel {
 public:
  // The fix `second` seconds after the start, at the receiver's time `utcMs`.
  static SimEpoch At(uint64_t second, int64_t utcMs);
};

// NMEA sentences of one epoch, each "$...*HH" CR LF, in the receiver's order.
std::string NmeaGGA(const SimEpoch& e);
std::string NmeaGLL(const SimEpoch& e);
std::string NmeaGSA(const SimEpoch& e);
std::string NmeaGSV(const SimEpoch& e);  // the whole group, several sentences
std::string NmeaRMC(const SimEpoch& e);
std::string NmeaVTG(const SimEpoch& e);

// SiRF binary payloads (message ID first, big-endian fields) of one epoch. The GPS week is sent
// in 10 bits, as SiRF receivers of this generation do.
std::vector<uint8_t> SirfNavigation(const SimEpoch& e);   // message 2, 41 bytes
std::vector<uint8_t> SirfTracker(const SimEpoch& e);      // message 4, 188 bytes
std::vector<uint8_t> SirfClockStatus(const SimEpoch& e);  // message 7, 20 bytes

// GPS time of a UTC time: week since 6 January 1980 (full count) and time of week in milliseconds.
void GpsTimeOf(int64_t utcMs, uint32_t& week, uint32_t& towMs);

// Earth-centred coordinates (WGS 84) of a geodetic position, metres.
void GeodeticToEcef(double latDeg, double lonDeg, double height, double& x, double& y, double& z);
