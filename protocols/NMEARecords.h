#pragma once
// Records of the NMEA 0183 sentences the desktop decoder knows. Each holds the sentence address, the
// converted fields, the received checksum and, in `Str`, the received text of every data field.
// The component keeps one record per sentence type from one sentence to the next, so a field that a
// sentence leaves empty keeps its previous value; handlers get a copy. Integer fields keep the low
// bits of the number received (an elevation of -5 reads 251), as the display code expects.
// Arrays count from 0 where the sentence counts channels and satellites from 1.
#include <array>
#include <cstdint>
#include <string>

// UTC time of day.
struct TNMEATime {
  uint8_t Hour = 0;
  uint8_t Minute = 0;
  double Second = 0;  // with its fraction

  bool operator==(const TNMEATime&) const = default;
};

struct TNMEADate {
  uint16_t Year = 0;  // the two digits as sent, 0 to 99
  uint8_t Month = 0;
  uint8_t Day = 0;

  bool operator==(const TNMEADate&) const = default;
};

struct TGGAStr {
  std::string UTCTime, Latitude, NS, Longitude, EW, FixQuality, SatsUsed, HDOP, Altitude,
      AltitudeUnit, GeoidSeparation, GeoidUnit, DGPSAge, DGPSStation;

  bool operator==(const TGGAStr&) const = default;
};

struct TGGAMsg {
  std::string ID;
  TNMEATime UTCTime;
  double Latitude = 0;  // as sent: degrees x 100 + minutes (ddmm.mmmm)
  char NS = 0;
  double Longitude = 0;  // as sent: dddmm.mmmm
  char EW = 0;
  uint8_t FixQuality = 0;
  uint8_t SatsUsed = 0;
  double HDOP = 0;
  double Altitude = 0;
  char AltitudeUnit = 0;
  double GeoidSeparation = 0;
  char GeoidUnit = 0;
  double DGPSAge = 0;
  uint16_t DGPSStation = 0;
  uint8_t Checksum = 0;
  TGGAStr Str;

  bool operator==(const TGGAMsg&) const = default;
};

struct TGLLStr {
  std::string Latitude, NS, Longitude, EW, UTCTime, Status;

  bool operator==(const TGLLStr&) const = default;
};

struct TGLLMsg {
  std::string ID;
  double Latitude = 0;
  char NS = 0;
  double Longitude = 0;
  char EW = 0;
  TNMEATime UTCTime;
  char Status = 0;
  uint8_t Checksum = 0;
  TGLLStr Str;

  bool operator==(const TGLLMsg&) const = default;
};

struct TGSAStr {
  std::string Mode, FixType;
  std::array<std::string, 12> PRN;
  std::string PDOP, HDOP, VDOP;

  bool operator==(const TGSAStr&) const = default;
};

struct TGSAMsg {
  std::string ID;
  char Mode = 0;
  char FixType = 0;  // the digit character as sent ('1', '2', '3')
  std::array<uint8_t, 12> PRN{};
  double PDOP = 0;
  double HDOP = 0;
  double VDOP = 0;
  uint8_t Checksum = 0;
  TGSAStr Str;

  bool operator==(const TGSAMsg&) const = default;
};

struct TGSVChannel {
  uint8_t PRN = 0;
  uint8_t Elevation = 0;  // degrees
  int16_t Azimuth = 0;    // degrees
  uint8_t SNR = 0;        // dB-Hz

  bool operator==(const TGSVChannel&) const = default;
};

struct TSVChannelStr {
  std::string PRN, Elevation, Azimuth, SNR;

  bool operator==(const TSVChannelStr&) const = default;
};

struct TGSVStr {
  std::string TotalMsgs, MsgNumber, SatsInView;
  std::array<TSVChannelStr, 12> Channel;

  bool operator==(const TGSVStr&) const = default;
};

// One whole group of GSV sentences: the channels are filled over the group.
struct TGSVMsg {
  std::string ID;
  uint8_t TotalMsgs = 0;
  uint8_t MsgNumber = 0;
  uint8_t SatsInView = 0;
  std::array<TGSVChannel, 12> Channel{};
  uint8_t Checksum = 0;
  TGSVStr Str;

  bool operator==(const TGSVMsg&) const = default;
};

struct TRMCStr {
  std::string UTCTime, Status, Latitude, NS, Longitude, EW, SpeedKnots, Course, Date, MagVariation,
      MagVarEW;

  bool operator==(const TRMCStr&) const = default;
};

struct TRMCMsg {
  std::string ID;
  TNMEATime UTCTime;
  char Status = 0;
  double Latitude = 0;
  char NS = 0;
  double Longitude = 0;
  char EW = 0;
  double SpeedKnots = 0;
  double Course = 0;
  TNMEADate Date;
  double MagVariation = 0;
  char MagVarEW = 0;
  uint8_t Checksum = 0;
  TRMCStr Str;

  bool operator==(const TRMCMsg&) const = default;
};

struct TVTGStr {
  std::string CourseTrue, TrueRef, CourseMagnetic, MagneticRef, SpeedKnots, KnotsUnit, SpeedKmh,
      KmhUnit;

  bool operator==(const TVTGStr&) const = default;
};

struct TVTGMsg {
  std::string ID;
  double CourseTrue = 0;
  char TrueRef = 0;
  double CourseMagnetic = 0;
  char MagneticRef = 0;
  double SpeedKnots = 0;
  char KnotsUnit = 0;
  double SpeedKmh = 0;
  char KmhUnit = 0;
  uint8_t Checksum = 0;
  TVTGStr Str;

  bool operator==(const TVTGMsg&) const = default;
};

// The receiver's MSS sentence is never decoded; its event exists so that a handler can be bound.
struct TMSSMsg {
  std::string ID;

  bool operator==(const TMSSMsg&) const = default;
};
