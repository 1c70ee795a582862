// capture_decode --sirf|--nmea [--handheld] [--chunk N] FILE
// Feeds a capture into a decoder and prints every event it fires as one JSON object per line.
//
// The file goes to the decoder as the program's serial port delivers it: in blocks of one receive,
// 2048 bytes for the desktop components (what the main window's receive handler reads at most: its
// port's input queue) and 2047 bytes with --handheld (what the handheld reader takes per chunk), so
// a file of any size decodes as a stream of that length would. --chunk N feeds N bytes per block
// instead. With --nmea each LF not preceded by CR is fed as CR LF, as a receiver sends it: NMEA
// captures are stored with LF line ends. SiRF captures are fed byte for byte.
//
// Exit codes: 0 when every event was written; 2 for a bad option or a file that cannot be read;
// 1 when the output cannot be written.
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>

#include "CaptureDecoders.h"
#include "handheld/core/SerialLink.h"

namespace {

int Usage(const std::string& why) {
  std::cerr << "capture_decode: " << why << "\n"
            << "usage: capture_decode --sirf|--nmea [--handheld] [--chunk N] FILE\n"
            << "  --chunk N  bytes fed to the decoder at a time (default: one receive of the program,\n"
            << "             2048 bytes; 2047 with --handheld)\n";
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
      // The desktop components take a block's size as a 32-bit count.
      if (chunk > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return Usage(std::string("chunk size too large (at most 2147483647): ") + s);
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else {
      if (!file.empty()) return Usage("give one file");
      file = arg;
    }
  }
  if (protocol == kNone) return Usage("give --sirf or --nmea");
  if (file.empty()) return Usage("give the capture file");

  const size_t receiveSize = handheld ? handheld::SerialLink::kChunk : kDesktopReceiveSize;
  CaptureFeed feed(file, chunk != 0 ? chunk : receiveSize, protocol == kNMEA);
  if (!feed.IsOpen()) return Usage("cannot read " + file + ": " + feed.Error());

  OutputBuffer output(STDOUT_FILENO);
  JsonWriter out(output);
  if (handheld)
    DecodeHandheldCapture(feed, protocol == kSiRF, out);
  else if (protocol == kSiRF)
    DecodeSiRFCapture(feed, out);
  else
    DecodeNMEACapture(feed, out);

  // What was decoded before a read failed is still written.
  const bool written = output.Flush();
  if (!feed.Error().empty()) {
    std::cerr << "capture_decode: cannot read " << file << ": " << feed.Error() << "\n";
    return 2;
  }
  if (!written) {
    std::cerr << "capture_decode: cannot write the output: " << output.Error() << "\n";
    return 1;
  }
  return 0;
}
