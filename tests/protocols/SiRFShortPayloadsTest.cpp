// Every SiRF message decoder against payloads cut short: the shortest payload each message may have
// decodes, every shorter one is refused, reading nothing past the bytes it was given (each cut
// payload lives in its own heap block, so the sanitizer sees any over-read), and a longer one
// decodes with its extra bytes ignored.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "SiRFTestSupport.h"
#include "protocols/SiRFAlmanacMessages.h"
#include "protocols/SiRFNavLibMessages.h"
#include "protocols/SiRFPayload.h"
#include "protocols/SiRFRecords.h"
#include "protocols/SiRFStatusMessages.h"

namespace {

using sirftest::Bytes;

// `head`, then `fill` up to `size` bytes.
Bytes Payload(std::initializer_list<uint8_t> head, size_t size, uint8_t fill) {
  // The head bytes come first and the fill byte pads them up to size; resize would also cut a head
  // longer than size.
  Bytes p(head);
  p.resize(size, fill);
  return p;
}

TEST(SiRFPayloads, ShortPayloadsAreNotDecoded) {
  using Decoder = std::function<bool(const uint8_t*, size_t)>;
  // Adapts a decoder taking a SiRFPayload to the same pointer-and-size Decoder as the raw-byte
  // decoders, so one table holds both kinds. The record each lambda fills is thrown away; only the
  // returned flag is checked.
  const auto record = [](auto decode) -> Decoder {
    return [decode](const uint8_t* d, size_t n) { return decode(SiRFPayload(d, n)); };
  };
  // All four message 181 cases share this decoder. The sub-ID is the two bytes after the ID byte,
  // so 05 DC is 1500 and 07 D0 is 2000. An unknown sub-ID needs only those three bytes.
  const Decoder maker = [](const uint8_t* d, size_t n) { TZelkoriCmd m; return DecodeZelkoriCmd(d, n, m); };
  // shortest is the smallest payload the decoder must accept. Its length sets how many shorter
  // prefixes the loop tries, for example 188 for the tracker message.
  const struct {
    const char* message;
    Bytes shortest;
    Decoder decode;
  } cases[] = {
      {"2 navigation", sirftest::NavigationPayload(),
       record([](const SiRFPayload& p) { TNavigationMsg m; return DecodeNavigationPayload(p, m); })},
      {"4 tracker", Payload({4}, 188, 0),
       record([](const SiRFPayload& p) { TTrackerDataMsg m; return DecodeTrackerDataPayload(p, m); })},
      {"5 raw tracker", Bytes(51, 0x55),
       [](const uint8_t* d, size_t n) { TRawTrackerDataMsg m; return DecodeRawTrackerData(d, n, m); }},
      {"6 software version", Bytes(21, 'A'),
       [](const uint8_t* d, size_t n) { std::string v; return DecodeSoftwareVersion(d, n, v); }},
      {"7 clock status", Payload({7}, 20, 0),
       record([](const SiRFPayload& p) { TClockStatusMsg m; return DecodeClockStatusPayload(p, m); })},
      {"8 50 bps", Bytes(43, 0x55),
       [](const uint8_t* d, size_t n) { T50BPSDataMsg m; return Decode50BPSData(d, n, m); }},
      {"9 throughput", Bytes(9, 0x55),
       [](const uint8_t* d, size_t n) { TCPUThroughtputMsg m; return DecodeCPUThroughtput(d, n, m); }},
      // Error 2 with its two parameters, 5 and 3.
      {"10 error", Bytes{10, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x03},
       [](const uint8_t* d, size_t n) { TErrorMsg m; return DecodeError(d, n, m); }},
      // One satellite: 5, azimuth 90, elevation 45.
      {"13 visible list", Bytes{0x0D, 0x01, 5, 0, 90, 0, 45},
       [](const uint8_t* d, size_t n) { TVisibleListMsg m; return DecodeVisibleList(d, n, m); }},
      {"16 test mode", Bytes(17, 0x55),
       [](const uint8_t* d, size_t n) { TTestModeMsg m; return DecodeTestModeData(d, n, m); }},
      // Two data bytes.
      {"17 raw DGPS", Bytes{0x11, 0x00, 0x02, 0xAA, 0xBB},
       [](const uint8_t* d, size_t n) { TRawDGPSMsg m; return DecodeRawDGPS(d, n, m); }},
      {"18 ok to send", Bytes{0x12, 0x01},
       [](const uint8_t* d, size_t n) { bool ok; return DecodeCPUOnOff(d, n, ok); }},
      {"19 navigation parameters, 24-byte form", Bytes(24, 0x13),
       [](const uint8_t* d, size_t n) { TNavigationParamMsg m; return DecodeNavigationParam(d, n, m); }},
      {"19 navigation parameters, 65-byte form", Bytes(65, 0x13),
       [](const uint8_t* d, size_t n) { TNavigationParam2Msg m; return DecodeNavigationParam2(d, n, m); }},
      {"20 test mode 3", Bytes(9, 0x55),
       [](const uint8_t* d, size_t n) { TTestModeData3Msg m; return DecodeTestModeData3(d, n, m); }},
      {"23 compact tracker", Bytes(8, 0x17),
       [](const uint8_t* d, size_t n) { TCompactTrackerMsg m; return DecodeCompactTracker(d, n, m); }},
      {"28 measurement", Bytes(56, 0x1C),
       [](const uint8_t* d, size_t n) { TNL_MeasData m; return DecodeNL_MeasData(d, n, m); }},
      {"29 DGPS data", Bytes(26, 0x1D),
       [](const uint8_t* d, size_t n) { TNL_DGPSData m; return DecodeNL_DGPSData(d, n, m); }},
      {"30 SV state", Bytes(83, 0x1E),
       [](const uint8_t* d, size_t n) { TNL_SVStateData m; return DecodeNL_SVStateData(d, n, m); }},
      {"31 init data", Bytes(84, 0x1F),
       [](const uint8_t* d, size_t n) { TNL_InitData m; return DecodeNL_InitData(d, n, m); }},
      {"50 SBAS", Bytes(13, 0x32),
       [](const uint8_t* d, size_t n) { TSBASParameterMsg m; return DecodeSBASParameter(d, n, m); }},
      // The maker's message 181 by sub-ID: 1500, 1501, 1550 and one it does not know (2000).
      {"181 serial number", Payload({0xB5, 0x05, 0xDC}, 8, 0x21), maker},
      {"181 date of test", Payload({0xB5, 0x05, 0xDD}, 16, 0x21), maker},
      {"181 environment", Payload({0xB5, 0x06, 0x0E}, 6, 0x21), maker},
      {"181 other sub-ID", Bytes{0xB5, 0x07, 0xD0}, maker},
  };
  for (const auto& c : cases) {
    // Labels every failure in this iteration with the message name.
    SCOPED_TRACE(c.message);
    // The full shortest payload is the positive control. Without it, a decoder that refused every
    // input would still pass the loop below.
    EXPECT_TRUE(c.decode(c.shortest.data(), c.shortest.size())) << "the shortest payload, " << c.shortest.size();
    for (size_t n = 0; n < c.shortest.size(); ++n) {
      // cut is a fresh vector of exactly n bytes, so any read at index n or beyond falls outside
      // its allocation.
      const Bytes cut(c.shortest.begin(), c.shortest.begin() + static_cast<std::ptrdiff_t>(n));
      // For n = 0 a null pointer is passed, so each decoder must check the length before touching
      // the data.
      EXPECT_FALSE(c.decode(n ? cut.data() : nullptr, n)) << n << " bytes";
    }
    // One extra 0x99 byte must still decode, so a length check that demanded an exact size would
    // fail here.
    Bytes longer = c.shortest;
    longer.push_back(0x99);
    EXPECT_TRUE(c.decode(longer.data(), longer.size())) << "a byte more";
  }
}

}  // namespace
