// The desktop NMEA component on arbitrary received bytes, every event bound as the program binds it.
#include <cstdint>
#include <string>

#include "FuzzFeed.h"
#include "protocols/NMEA0183.h"
#include "serial/OpenComLink.h"

namespace {

#define TRELVISOR_BIND(event) nmea.event = log.Recorder(#event)

std::string Run(const fuzz::Input& in, size_t chunk) {
  TOpenComLink port;
  TNMEA0183 nmea;
  // The component is given the port through its Comm member before any data arrives.
  nmea.Comm = &port;
  fuzz::EventLog log;
  TRELVISOR_BIND(OnDevelopment);
  TRELVISOR_BIND(OnProtocolFail);
  TRELVISOR_BIND(OnProtocolOk);
  TRELVISOR_BIND(OnError);
  TRELVISOR_BIND(OnGGA);
  TRELVISOR_BIND(OnGLL);
  TRELVISOR_BIND(OnGSA);
  TRELVISOR_BIND(OnGSV);
  TRELVISOR_BIND(OnRMC);
  TRELVISOR_BIND(OnVTG);
  TRELVISOR_BIND(OnMSS);
  TRELVISOR_BIND(OnQZV);
  TRELVISOR_BIND(OnValidated);
  TRELVISOR_BIND(OnUnvalidated);
  // Each chunk is appended and decoded at once. A sentence split across chunks must therefore wait
  // in the buffer until its rest arrives, or the two runs would differ.
  auto feed = [&](const uint8_t* bytes, size_t n) {
    nmea.AddData(bytes, static_cast<int32_t>(n));
    nmea.Decode();
  };
  fuzz::FeedInChunks(in, chunk, feed);
  // The closing step decodes once more and reports how many bytes are still buffered.
  fuzz::FinishStream(feed, [&] {
    nmea.Decode();
    return nmea.Buffer().size();
  });
  // A buffer that has grown past kMaxBuffer once the whole stream is in is turned into a crash the
  // fuzzer reports.
  if (nmea.Buffer().size() > TNMEA0183::kMaxBuffer) std::abort();
  return log.Without("OnProtocolFail");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input in = fuzz::SplitInput(data, size);
  // A separate component runs the baud-rate search over the whole input. The rate found is not
  // used; the call only exercises the search.
  TNMEA0183 probe;
  int32_t baud = 0;
  probe.DetectBaudRate(in.data, static_cast<int32_t>(in.size), baud);

  const std::string whole = Run(in, in.size == 0 ? 1 : in.size);
  fuzz::RequireSameEvents(whole, Run(in, in.chunk), in.chunk);
  return 0;
}
