// capture_decode --sirf|--nmea [--handheld] [--chunk N] FILE
// Feeds a capture into a decoder and prints every event it fires as one JSON object per line.
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "CaptureDecoders.h"

namespace {

int Usage(const std::string& why) {
  std::cerr << "capture_decode: " << why << "\n"
            << "usage: capture_decode --sirf|--nmea [--handheld] [--chunk N] FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  enum { kNone, kSiRF, kNMEA } protocol = kNone;
  bool handheld = false;
  size_t chunk = 0;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--sirf" || arg == "--nmea") {
      if (protocol != kNone) return Usage("give only one of --sirf and --nmea");
      protocol = arg == "--sirf" ? kSiRF : kNMEA;
    } else if (arg == "--handheld") {
      handheld = true;
    } else if (arg == "--chunk") {
      if (++i >= argc) return Usage("--chunk needs a number of bytes");
      const char* s = argv[i];
      auto res = std::from_chars(s, s + std::strlen(s), chunk);
      if (res.ec != std::errc() || *res.ptr != '\0' || chunk == 0)
        return Usage(std::string("not a chunk size: ") + s);
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else {
      if (!file.empty()) return Usage("give one file");
      file = arg;
    }
  }
  if (protocol == kNone) return Usage("give --sirf or --nmea");
  if (file.empty()) return Usage("give the capture file");

  std::ifstream in(file, std::ios::binary);
  if (!in) return Usage("cannot read " + file + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  if (handheld)
    DecodeHandheldCapture(bytes, chunk, protocol == kSiRF, std::cout);
  else if (protocol == kSiRF)
    DecodeSiRFCapture(bytes, chunk, std::cout);
  else
    DecodeNMEACapture(bytes, chunk, std::cout);
  return 0;
}
