// Writes the starting corpus of every fuzz target from valid frames, sentences and settings files
// built here, so that the fuzzers begin from what a receiver and the programs really produce.
// Usage: fuzz_seeds OUTDIR   (creates OUTDIR/<target>/seed-NNN files)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "handheld/core/DataFile.h"
#include "protocols/NMEAChecksum.h"
#include "protocols/SiRFFrame.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

class Corpus {
 public:
  explicit Corpus(fs::path dir) : dir_(std::move(dir)) { fs::create_directories(dir_); }
  // One seed: the control byte that picks the chunk size, then the stream.
  void Add(uint8_t chunk, const Bytes& stream) {
    Bytes seed{chunk};
    seed.insert(seed.end(), stream.begin(), stream.end());
    AddRaw(seed);
  }
  void AddRaw(const Bytes& seed) {
    char name[32];
    std::snprintf(name, sizeof name, "seed-%03d", count_++);
    std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
  }

 private:
  fs::path dir_;
  int count_ = 0;
};

// Small deterministic filler, so that payloads are not all zero.
uint8_t Filler(uint32_t& state) {
  state = state * 1103515245u + 12345u;
  return static_cast<uint8_t>(state >> 16);
}

void Put16(Bytes& p, size_t at, uint16_t v) {
  p[at] = static_cast<uint8_t>(v >> 8);
  p[at + 1] = static_cast<uint8_t>(v);
}

Bytes Payload(uint8_t id, size_t length, uint32_t seed) {
  Bytes p(length);
  for (auto& b : p) b = Filler(seed);
  p[0] = id;
  return p;
}

// Message payloads at the lengths the receivers send, with satellite numbers in range.
std::vector<Bytes> SiRFMessages() {
  std::vector<Bytes> out;
  Bytes nav = Payload(2, 41, 1);
  nav[19] = 0x04;  // mode: 3-D fix
  for (int c = 0; c < 12; ++c) nav[29 + c] = static_cast<uint8_t>(c < 8 ? c * 3 + 2 : 0);
  out.push_back(nav);
  Bytes tracker = Payload(4, 188, 2);
  tracker[7] = 12;
  for (int c = 0; c < 12; ++c) tracker[8 + c * 15] = static_cast<uint8_t>(c + 1);
  out.push_back(tracker);
  out.push_back(Payload(7, 20, 3));
  out.push_back({11, 0x80});
  out.push_back({12, 0x81});
  out.push_back({18, 1});
  std::string text = "\xFF" "DEBUG: Nav fix OK, 7 SVs";
  out.push_back(Bytes(text.begin(), text.end()));
  std::string version = "\x06" "GSW3.2.4_3.1.00.12-SDK003P1.00a";
  out.push_back(Bytes(version.begin(), version.end()));
  out.push_back(Payload(6, 21, 4));
  Bytes visible = Payload(13, 2 + 5 * 9, 5);
  visible[1] = 9;
  for (int s = 0; s < 9; ++s) visible[2 + s * 5] = static_cast<uint8_t>(s * 3 + 1);
  out.push_back(visible);
  Bytes error = Payload(10, 12, 6);
  Put16(error, 1, 0x0002);
  Put16(error, 3, 2);
  out.push_back(error);
  // Every other message the receivers send, at a few lengths around their layouts.
  const uint8_t ids[] = {1, 3, 5, 8, 9, 14, 15, 16, 17, 19, 20, 23, 27, 28, 29, 30, 31, 41, 50, 97, 181, 225};
  const size_t lengths[] = {1, 9, 30, 51, 92};
  uint32_t seed = 7;
  for (uint8_t id : ids)
    for (size_t length : lengths) out.push_back(Payload(id, length, seed++));
  return out;
}

Bytes Frame(const Bytes& payload) { return BuildSiRFFrame(payload); }

void Append(Bytes& to, const Bytes& what) { to.insert(to.end(), what.begin(), what.end()); }
void Append(Bytes& to, const std::string& what) { to.insert(to.end(), what.begin(), what.end()); }

void SiRFSeeds(Corpus& corpus) {
  const auto messages = SiRFMessages();
  for (size_t i = 0; i < messages.size(); ++i) corpus.Add(static_cast<uint8_t>(i % 7 + 1), Frame(messages[i]));

  // One second of output, with the noise and false starts a line carries.
  Bytes second;
  uint32_t seed = 99;
  for (int i = 0; i < 6; ++i) second.push_back(Filler(seed));
  Append(second, Frame(messages[0]));
  Append(second, Bytes{0xA0, 0xA2, 0x00, 0x00});            // length 0
  Append(second, Frame(messages[1]));
  Append(second, Bytes{0xA0, 0xA2, 0x7F, 0xFF, 0x02, 0x03});  // length far beyond any frame
  Append(second, Frame(messages[2]));
  Bytes broken = Frame(messages[3]);
  broken[broken.size() - 3] ^= 1;  // checksum off by one
  Append(second, broken);
  Append(second, Frame(messages[6]));
  corpus.Add(0, second);
  corpus.Add(13, second);

  // A whole almanac and ephemeris table, satellite by satellite.
  Bytes tables;
  for (uint8_t sv = 1; sv <= 32; ++sv) {
    Bytes almanac = Payload(14, 30, sv);
    almanac[1] = sv;
    Append(tables, Frame(almanac));
    Bytes ephemeris = Payload(15, 92, 40u + sv);
    ephemeris[1] = sv;
    Append(tables, Frame(ephemeris));
  }
  corpus.Add(0, tables);
}

std::vector<std::string> Sentences() {
  const char* bodies[] = {
      "GPGGA,123519.000,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,0000",
      "GPGGA,002153.000,3342.6618,S,11751.3858,W,0,00,,,M,,M,,",
      "GPGLL,4916.4500,N,12311.1200,W,225444.000,A",
      "GPGLL,4916.4500,N,12311.1200,W,225444.000,A,A",
      "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1",
      "GPGSA,A,1,,,,,,,,,,,,,,,",
      "GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00",
      "GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00",
      "GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00,,,,",
      "GPRMC,123519.000,A,4807.0380,N,01131.0000,E,022.4,084.4,230394,003.1,W",
      "GPRMC,123519.000,V,,,,,,,,,,N",
      "GPRMC,161229.487,A,3723.2475,N,12158.3416,W,0.13,309.62,120598,,,A",
      "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K",
      "GPVTG,309.62,T,,M,0.13,N,0.2,K,A",
      "GPMSS,55,27,318.0,100,1",
      "QZV,1,2,3",
      "PSRF150,1",
      "GPZDA,181813,14,10,2003,00,00",
  };
  std::vector<std::string> out;
  for (const char* body : bodies) out.push_back(NMEASentence(body));
  return out;
}

void NMEASeeds(Corpus& corpus) {
  const auto sentences = Sentences();
  for (size_t i = 0; i < sentences.size(); ++i) {
    Bytes one;
    Append(one, sentences[i]);
    corpus.Add(static_cast<uint8_t>(i % 5 + 1), one);
  }
  Bytes second;
  Append(second, std::string("\x80\x80\xF8 noise"));
  for (const auto& s : sentences) Append(second, s);
  Append(second, std::string("$GPGGA,1235"));  // cut off by the port
  Append(second, sentences[0]);
  Append(second, std::string("$GPRMC,123519.000,A*00\r\n"));  // wrong checksum
  corpus.Add(0, second);
  corpus.Add(17, second);
}

// The settings-file fuzz input: the file's text, escaped as the fuzz target reads it, then the
// values the program writes.
Bytes IniSeed(const std::string& file, const std::vector<std::string>& values) {
  Bytes seed;
  auto addString = [&seed](const std::string& s) {
    for (char c : s) {
      seed.push_back(static_cast<uint8_t>(c));
      if (c == '\\') seed.push_back('\\');
    }
    seed.push_back('\\');
    seed.push_back('n');
  };
  addString(file);
  for (size_t i = 0; i < values.size(); ++i) {
    addString(values[i]);
    seed.push_back(static_cast<uint8_t>(i));
  }
  return seed;
}

void IniSeeds(Corpus& corpus) {
  const std::string full =
      "[Trelvisor]\r\nPort=/dev/ttyUSB0\r\nProtocol=SiRF\r\nBaudRate=57600\r\n[NMEA]\r\n"
      "RATE1=1\r\nRATE2=1\r\nRATE3=5\r\nRATE4=5\r\nRATE5=1\r\nRATE6=1\r\nGGA=1\r\nGLL=0\r\nGSV=1\r\n";
  corpus.AddRaw(IniSeed(full, {}));
  corpus.AddRaw(IniSeed(full, {"COM3", "4800", "NMEA"}));
  corpus.AddRaw(IniSeed("; comment\n[trelvisor]\nport = COM2 \nBaudRate=$12C0\n\n[Other]\nKey=a=b\n", {" x ", "0x10"}));
  corpus.AddRaw(IniSeed("[Trelvisor\nPort\n=\n[]\n[NMEA]\rGGA=-2147483648\rGGA=2\r", {"a\r\nb"}));
  corpus.AddRaw(IniSeed("", {"/dev/serial/by-id/usb-Prolific-if00-port0"}));
}

// Settings records as the handheld program saves them, whole and cut short.
void DataFileSeeds(Corpus& corpus) {
  handheld::SettingsRecord usb = handheld::DefaultSettings();
  usb.Port = "USB serial   /dev/ttyUSB0";
  usb.Protocol = 2;
  usb.BaudRate = 57600;
  usb.MsgRates = {"1", "0", "5", "5", "1", "1", "0", "0", "0", "255"};
  handheld::SettingsRecord pulled = usb;
  pulled.Port = "Serial   COM3:";
  pulled.BaudRate = 4800;
  for (const auto& record : {handheld::DefaultSettings(), usb, pulled}) {
    const auto bytes = handheld::EncodeSettings(record);
    corpus.AddRaw(Bytes(bytes.begin(), bytes.end()));
    corpus.AddRaw(Bytes(bytes.begin(), bytes.begin() + 100));
  }
}

// Position files as the command dialog saves them, and as a user might edit them.
void PositionFileSeeds(Corpus& corpus) {
  for (const std::string text : {"-2700000.5\r\n-4300000.25\r\n3850000\r\n75000\r\n",
                                  "-2700000\n-4300000\n3850000\n", "1\r\n2\r\n\r\n4\r\n5\r\n6\r\n", ""})
    corpus.AddRaw(Bytes(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  try {
    Corpus desktopSirf(out / "sirf_protocol_fuzz");
    Corpus handheldSirf(out / "handheld_sirf_fuzz");
    SiRFSeeds(desktopSirf);
    SiRFSeeds(handheldSirf);
    Corpus desktopNmea(out / "nmea0183_fuzz");
    Corpus handheldNmea(out / "handheld_nmea_fuzz");
    NMEASeeds(desktopNmea);
    NMEASeeds(handheldNmea);
    Corpus ini(out / "ini_file_fuzz");
    IniSeeds(ini);
    Corpus data(out / "data_file_fuzz");
    DataFileSeeds(data);
    Corpus position(out / "position_file_fuzz");
    PositionFileSeeds(position);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Cannot write the seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
