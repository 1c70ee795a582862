// The handheld NMEA parser on arbitrary received bytes, every slot bound as the program binds them.
#include <cstdint>
#include <string>

#include "FuzzFeed.h"
#include "handheld/core/NmeaParser.h"

namespace {

// Stores in the named parser slot the log's recorder labelled with that slot's own name, so
// TRELVISOR_BIND(OnGGA) sets parser.OnGGA = log.Recorder("OnGGA").
#define TRELVISOR_BIND(slot) parser.slot = log.Recorder(#slot)

std::string Run(const fuzz::Input& in, size_t chunk) {
  handheld::NmeaParser parser;
  fuzz::EventLog log;
  TRELVISOR_BIND(OnGGA);
  TRELVISOR_BIND(OnGLL);
  TRELVISOR_BIND(OnGSA);
  TRELVISOR_BIND(OnGSV);
  TRELVISOR_BIND(OnRMC);
  TRELVISOR_BIND(OnVTG);
  TRELVISOR_BIND(OnValidatedChange);
  TRELVISOR_BIND(OnDevelopment);
  TRELVISOR_BIND(OnProtocolFail);
  TRELVISOR_BIND(OnProtocolOk);
  fuzz::FeedHandheldParser(parser, in, chunk);
  return log.Without("OnProtocolFail");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in = fuzz::SplitInput(data, size);
  // Input longer than one byte below the parser's buffer size is cut to that length before either
  // run.
  if (in.size > handheld::NmeaParser::kBufferSize - 1) in.size = handheld::NmeaParser::kBufferSize - 1;
  const std::string whole = Run(in, in.size == 0 ? 1 : in.size);
  // A second run at the input's own chunk size must give the same event text as the single-chunk
  // run. An empty input's single chunk is given size 1 rather than 0.
  fuzz::RequireSameEvents(whole, Run(in, in.chunk), in.chunk);
  return 0;
}
