// The handheld SiRF parser on arbitrary received bytes, every slot bound as the program binds them.
#include <cstdint>
#include <string>

#include "FuzzFeed.h"
#include "handheld/core/SirfParser.h"

namespace {

// Each bind assigns to the slot of that name a recorder labelled with the same name, through the
// macro's stringizing of its argument.
#define TRELVISOR_BIND(slot) parser.slot = log.Recorder(#slot)

// A fresh parser and log are built on every call, so the two runs share no state. The text
// compared is the log's Without("OnProtocolFail") result.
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
  fuzz::FeedHandheldParser(parser, in, chunk);
  return log.Without("OnProtocolFail");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in = fuzz::SplitInput(data, size);
  // The cap keeps at most kBufferSize - 1 bytes. Were kBufferSize 512, at most 511 bytes would be
  // fed to both runs.
  if (in.size > handheld::SirfParser::kBufferSize - 1) in.size = handheld::SirfParser::kBufferSize - 1;
  const std::string whole = Run(in, in.size == 0 ? 1 : in.size);
  fuzz::RequireSameEvents(whole, Run(in, in.chunk), in.chunk);
  return 0;
}
