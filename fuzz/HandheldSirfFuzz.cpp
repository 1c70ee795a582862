// The handheld SiRF parser on arbitrary received bytes, every slot bound as the program binds them.
#include <cstdint>
#include <string>

#include "FuzzFeed.h"
#include "handheld/core/SirfParser.h"

namespace {

#define TRELVISOR_BIND(slot) parser.slot = log.Recorder(#slot)

std::string Run(const fuzz::Input& in, size_t chunk) {
  handheld::SirfParser parser;
  fuzz::EventLog log;
  TRELVISOR_BIND(OnValidatedChange);
  TRELVISOR_BIND(OnDevelopment);
  TRELVISOR_BIND(OnProtocolFail);
  TRELVISOR_BIND(OnProtocolOk);
  TRELVISOR_BIND(OnNavigation);
  TRELVISOR_BIND(OnTrackerData);
  TRELVISOR_BIND(OnSoftwareVersion);
  TRELVISOR_BIND(OnClockStatus);
  TRELVISOR_BIND(OnCommandAck);
  TRELVISOR_BIND(OnCommandNak);
  TRELVISOR_BIND(OnCPUOnOff);
  auto feed = [&](const uint8_t* bytes, size_t n) {
    // The whole run stays within the buffer (the input is capped), and a chunked run never holds
    // more than one unfinished frame, so no chunk may be refused.
    if (!parser.AddData(bytes, n)) {
      std::fprintf(stderr, "A %zu-byte chunk was refused with %zu bytes buffered.\n", n, parser.Buffered());
      std::abort();
    }
    parser.Decode();
  };
  fuzz::FeedInChunks(in, chunk, feed);
  fuzz::FinishStream(feed, [&] {
    parser.Decode();
    return parser.Buffered();
  });
  for (int prn = -1; prn <= 33; ++prn) parser.IsSVUsed(prn);
  return log.Without("OnProtocolFail");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in = fuzz::SplitInput(data, size);
  if (in.size > handheld::SirfParser::kBufferSize - 1) in.size = handheld::SirfParser::kBufferSize - 1;
  const std::string whole = Run(in, in.size == 0 ? 1 : in.size);
  fuzz::RequireSameEvents(whole, Run(in, in.chunk), in.chunk);
  return 0;
}
