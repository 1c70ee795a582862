#include "handheld/core/NmeaParser.h"

#include <cstring>
#include <string>

#include "handheld/core/SentenceTokenizer.h"
#include "handheld/core/TextNumber.h"
#include "platform/WireChecksums.h"

namespace handheld {

namespace {

// Printable ASCII: from the blank to the tilde.
bool IsPrintable(char c) { return static_cast<uint8_t>(static_cast<uint8_t>(c) - 0x20) <= 0x5E; }

int HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A field's first character, 0 when the field is empty.
char FirstChar(std::string_view f) { return f.empty() ? '\0' : f[0]; }

// The first character's distance from "0"; an empty field reads 0 (a missing fix quality is no fix).
int32_t DigitValue(std::string_view f) { return f.empty() ? 0 : static_cast<unsigned char>(f[0]) - '0'; }

// Fields narrower than 32 bits keep the low-order bits of the value read.
uint8_t Low8(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v)); }
uint16_t Low16(int32_t v) { return static_cast<uint16_t>(static_cast<uint32_t>(v)); }

int Digit(std::string_view t, size_t i) { return static_cast<unsigned char>(t[i]) - '0'; }

enum class Address { kNone, kGGA, kGLL, kGSA, kGSV, kRMC, kVTG };

}  // namespace

bool VerifyNmeaChecksum(std::string_view text) {
  const size_t n = text.size();
  if (n < 6 || text[0] != '$') return false;
  // A 0 byte XORs as nothing and two equal bytes cancel out, so the checksum cannot tell such a
  // sentence from a good one: a byte outside printable ASCII before the line end refuses it.
  const std::string_view beforeLineEnd = text.substr(1, n - 3);
  for (char c : beforeLineEnd)
    if (!IsPrintable(c)) return false;
  const int hi = HexValue(static_cast<unsigned char>(text[n - 4]));
  const int lo = HexValue(static_cast<unsigned char>(text[n - 3]));
  if (hi < 0 || lo < 0) return false;
  // The body: everything between "$" and the last five characters ("*", two digits, CR, LF).
  return NMEAChecksum(text.substr(1, n - 6)) == hi * 16 + lo;
}

bool ParseNmeaTime(std::string_view t, uint8_t& hour, uint8_t& minute, double& second) {
  if (t.size() < 8 || t[6] != '.') return false;
  hour = Low8(10 * Digit(t, 0) + Digit(t, 1));
  minute = Low8(10 * Digit(t, 2) + Digit(t, 3));
  double s = 10 * Digit(t, 4) + Digit(t, 5);
  // Thousandths first, tenths last; a receiver that sends fewer decimals leaves the others 0.
  if (t.size() >= 10) s += Digit(t, 9) * 0.001;
  if (t.size() >= 9) s += Digit(t, 8) * 0.01;
  s += Digit(t, 7) * 0.1;
  second = s;
  return true;
}

bool ParseNmeaDate(std::string_view t, uint8_t& year, uint8_t& month, uint8_t& day) {
  if (t.size() < 6) return false;
  day = Low8(10 * Digit(t, 0) + Digit(t, 1));
  month = Low8(10 * Digit(t, 2) + Digit(t, 3));
  year = Low8(10 * Digit(t, 4) + Digit(t, 5));
  return true;
}

NmeaParser::NmeaParser() { fields_.reserve(32); }

bool NmeaParser::AddData(const uint8_t* bytes, size_t count) {
  if (count >= kBufferSize - length_) {
    ReportDroppedChunk(count);
    return false;
  }
  if (count > 0) std::memcpy(buffer_.data() + length_, bytes, count);
  length_ += count;
  return true;
}

// The parser has no error slot of its own; the development list is where the user sees it.
void NmeaParser::ReportDroppedChunk(size_t count) {
  if (!OnDevelopment) return;
  const std::string text = "NMEA: Receive buffer full, " + std::to_string(count) + " bytes dropped.";
  OnDevelopment(*this, text);
}

bool NmeaParser::Decode() {
  if (length_ == 0) {
    sentenceFlag_ = false;
    return false;
  }
  pos_ = 0;
  bool result = false;
  if (length_ >= 4) {
    do {
      DecodeStep();
      if (!sentenceFlag_) break;
      result = true;
    } while (pos_ + 3 < length_);
  }
  CompactBuffer();
  return result;
}

void NmeaParser::DecodeStep() {
  if (FindStart()) {
    ExtractSentence();
  } else {
    if (OnProtocolFail) OnProtocolFail(*this);
    ClearBuffer();
  }
}

// A "$" in the last byte counts too: it may begin a sentence whose rest is still on its way.
bool NmeaParser::FindStart() {
  for (size_t i = pos_; i < length_; ++i) {
    if (buffer_[i] == '$') {
      pos_ = i;
      return true;
    }
  }
  return false;
}

void NmeaParser::ExtractSentence() {
  sentenceFlag_ = false;
  size_t start = pos_;
  size_t i = start + 1;
  while (i < length_) {
    // Runs of ordinary bytes are skipped in one tight loop; only a line feed, a "$" or the last
    // place a line feed may stand (kMaxSentence bytes from the "$") need a look.
    const size_t last = start + kMaxSentence - 1;
    const size_t stop = last < length_ ? last : length_;
    while (i < stop && buffer_[i] != '\n' && buffer_[i] != '$') ++i;
    if (i == length_) break;
    const uint8_t c = buffer_[i];
    if (c == '\n') {
      sentenceFlag_ = true;
      pos_ = i + 1;
      std::string_view text(reinterpret_cast<const char*>(buffer_.data() + start), i + 1 - start);
      if (OnDevelopment) OnDevelopment(*this, text.substr(0, text.find('\0')));
      ParseSentence(text);
      return;
    }
    if (c == '$') {
      // "$" never occurs inside a sentence: the one before was cut off, this one starts anew.
      start = i++;
      continue;
    }
    // No line end in time: this "$" was noise. Search on from here.
    size_t next = i + 1;
    while (next < length_ && buffer_[next] != '$') ++next;
    if (next == length_) {
      if (OnProtocolFail) OnProtocolFail(*this);
      ClearBuffer();
      return;
    }
    start = next;
    i = next + 1;
  }
  pos_ = start;  // incomplete: kept from its "$" for the next call
}

void NmeaParser::ParseSentence(std::string_view text) {
  SentenceTokenizer tokens(text);  // the first token is the "$"
  if (tokens.NextToken() != tkWord) return;
  Address address = Address::kNone;
  if (tokens.TokenStartsWith("GPGGA")) address = Address::kGGA;
  else if (tokens.TokenStartsWith("GPGLL")) address = Address::kGLL;
  else if (tokens.TokenStartsWith("GPGSA")) address = Address::kGSA;
  else if (tokens.TokenStartsWith("GPGSV")) address = Address::kGSV;
  else if (tokens.TokenStartsWith("GPRMC")) address = Address::kRMC;
  else if (tokens.TokenStartsWith("GPVTG")) address = Address::kVTG;

  if (!VerifyNmeaChecksum(text)) return;
  if (address != Address::kNone) {
    SplitFields(text);
    switch (address) {
      case Address::kGGA: DecodeGGA(); break;
      case Address::kGLL: DecodeGLL(); break;
      case Address::kGSA: DecodeGSA(); break;
      case Address::kGSV: DecodeGSV(); break;
      case Address::kRMC: DecodeRMC(); break;
      case Address::kVTG: DecodeVTG(); break;
      case Address::kNone: break;
    }
  }
  if (OnProtocolOk) OnProtocolOk(*this);
}

void NmeaParser::SplitFields(std::string_view text) {
  fields_.clear();
  starField_ = SIZE_MAX;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',' || c == '*' || c == '\r' || c == '\n') {
      fields_.push_back(text.substr(start, i - start));
      if (c == '*' && starField_ == SIZE_MAX) starField_ = fields_.size() - 1;
      start = i + 1;
    }
  }
  fields_.push_back(text.substr(start));
  if (starField_ == SIZE_MAX) starField_ = fields_.size();
}

void NmeaParser::SetValidated(bool value) {
  if (value == validated_) return;
  validated_ = value;
  if (OnValidatedChange) OnValidatedChange(*this, value);
}

void NmeaParser::DecodeGGA() {
  gga_ = GgaRecord{};
  ParseNmeaTime(Field(1), gga_.hour, gga_.minute, gga_.second);
  gga_.latitude = ReadReal(Field(2));
  gga_.ns = FirstChar(Field(3));
  gga_.longitude = ReadReal(Field(4));
  gga_.ew = FirstChar(Field(5));
  gga_.fixQuality = DigitValue(Field(6));
  SetValidated(gga_.fixQuality != 0);
  gga_.satellitesUsed = Low8(ReadInteger(Field(7)));
  gga_.hdop = ReadReal(Field(8));
  gga_.altitude = ReadReal(Field(9));
  gga_.altitudeUnit = FirstChar(Field(10));
  gga_.geoidSeparation = ReadReal(Field(11));
  gga_.separationUnit = FirstChar(Field(12));
  gga_.differentialAge = ReadReal(Field(13));
  gga_.differentialStation = Low16(ReadInteger(Field(14)));
  if (OnGGA) OnGGA(*this, gga_);
}

void NmeaParser::DecodeGLL() {
  gll_ = GllRecord{};
  gll_.latitude = ReadReal(Field(1));
  gll_.ns = FirstChar(Field(2));
  gll_.longitude = ReadReal(Field(3));
  gll_.ew = FirstChar(Field(4));
  ParseNmeaTime(Field(5), gll_.hour, gll_.minute, gll_.second);
  gll_.status = FirstChar(Field(6));
  SetValidated(gll_.status == 'A');
  if (OnGLL) OnGLL(*this, gll_);
}

void NmeaParser::DecodeGSA() {
  gsa_ = GsaRecord{};
  gsa_.mode = FirstChar(Field(1));
  gsa_.fixType = Low8(DigitValue(Field(2)));
  for (size_t i = 0; i < gsa_.prn.size(); ++i) gsa_.prn[i] = static_cast<int8_t>(ReadInteger(Field(3 + i)));
  gsa_.pdop = ReadReal(Field(15));
  gsa_.hdop = ReadReal(Field(16));
  gsa_.vdop = ReadReal(Field(17));
  if (OnGSA) OnGSA(*this, gsa_);
}

void NmeaParser::DecodeGSV() {
  const uint8_t number = Low8(ReadInteger(Field(2)));
  if (number == 1) gsv_ = GsvRecord{};
  gsv_.numberOfSentences = Low8(ReadInteger(Field(1)));
  gsv_.sentenceNumber = number;
  gsv_.satellitesInView = Low8(ReadInteger(Field(3)));
  // The satellites are the complete groups of four fields before the "*", at most four; each is
  // stored whatever its elevation (a satellite on the horizon is still a satellite).
  const size_t dataFields = starField_ < fields_.size() ? starField_ + 1 : fields_.size();
  size_t groups = dataFields > 4 ? (dataFields - 4) / 4 : 0;
  if (groups > 4) groups = 4;
  for (size_t k = 0; k < groups; ++k) {
    // Sentence numbers 0 and above 3 point outside the twelve entries; those satellites are dropped.
    const int entry = (static_cast<int>(number) - 1) * 4 + static_cast<int>(k);
    if (entry < 0 || entry >= static_cast<int>(gsv_.satellites.size())) continue;
    GsvSatellite& sat = gsv_.satellites[static_cast<size_t>(entry)];
    const size_t f = 4 + 4 * k;
    sat.prn = Low8(ReadInteger(Field(f)));
    sat.elevation = static_cast<int8_t>(ReadInteger(Field(f + 1)));
    sat.azimuth = static_cast<int16_t>(ReadInteger(Field(f + 2)));
    sat.snr = Low8(ReadInteger(Field(f + 3)));
    sat.status = IsSVUsed(sat.prn) ? ssUsed : sat.snr > 15 ? ssTracked : ssWeak;
  }
  if (gsv_.sentenceNumber == gsv_.numberOfSentences && OnGSV) OnGSV(*this, gsv_);
}

void NmeaParser::DecodeRMC() {
  rmc_ = RmcRecord{};
  ParseNmeaTime(Field(1), rmc_.hour, rmc_.minute, rmc_.second);
  rmc_.status = FirstChar(Field(2));
  SetValidated(rmc_.status == 'A');
  rmc_.latitude = ReadReal(Field(3));
  rmc_.ns = FirstChar(Field(4));
  rmc_.longitude = ReadReal(Field(5));
  rmc_.ew = FirstChar(Field(6));
  rmc_.speedKnots = ReadReal(Field(7));
  rmc_.course = ReadReal(Field(8));
  ParseNmeaDate(Field(9), rmc_.year, rmc_.month, rmc_.day);
  rmc_.magneticVariation = ReadReal(Field(10));
  if (OnRMC) OnRMC(*this, rmc_);
}

void NmeaParser::DecodeVTG() {
  vtg_ = VtgRecord{};
  vtg_.courseTrue = ReadReal(Field(1));
  vtg_.trueMark = FirstChar(Field(2));
  vtg_.courseMagnetic = ReadReal(Field(3));
  vtg_.magneticMark = FirstChar(Field(4));
  vtg_.speedKnots = ReadReal(Field(5));
  vtg_.knotsMark = FirstChar(Field(6));
  vtg_.speedKmh = ReadReal(Field(7));
  vtg_.kmhMark = FirstChar(Field(8));
  if (OnVTG) OnVTG(*this, vtg_);
}

bool NmeaParser::IsSVUsed(int prn) const {
  const uint8_t p = static_cast<uint8_t>(prn);
  if (p == 0) return false;
  for (int8_t used : gsa_.prn) {
    if (static_cast<uint8_t>(used) == p) return true;
  }
  return false;
}

void NmeaParser::ClearBuffer() {
  if (length_ == 0) return;
  length_ = 0;
  pos_ = 0;
  sentenceFlag_ = false;
}

void NmeaParser::CompactBuffer() {
  if (pos_ == 0) return;
  if (pos_ < length_) std::memmove(buffer_.data(), buffer_.data() + pos_, length_ - pos_);
  length_ = pos_ < length_ ? length_ - pos_ : 0;
  pos_ = 0;
}

}  // namespace handheld
