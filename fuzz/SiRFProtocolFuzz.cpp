// The desktop SiRF component on arbitrary received bytes, every event bound as the program binds it.
#include <cstdint>
#include <string>

#include "FuzzFeed.h"
#include "protocols/SiRFProtocol.h"
#include "serial/OpenComLink.h"

namespace {

// Binds an event of the component to a recorder labelled with the event's name. All 34 events
// below are bound this way.
#define TRELVISOR_BIND(event) sirf.event = log.Recorder(#event)

std::string Run(const fuzz::Input& in, size_t chunk) {
  TOpenComLink port;
  TSiRFProtocol sirf;
  // The port is attached through SetComm before any bytes are added.
  sirf.SetComm(&port);
  fuzz::EventLog log;
  TRELVISOR_BIND(OnProtocolOk);
  TRELVISOR_BIND(OnProtocolFail);
  TRELVISOR_BIND(OnError);
  TRELVISOR_BIND(OnSiRF_Event);
  TRELVISOR_BIND(OnCommandAck);
  TRELVISOR_BIND(OnCommandNak);
  TRELVISOR_BIND(OnDevelopment);
  TRELVISOR_BIND(OnNavigation);
  TRELVISOR_BIND(OnTrackerData);
  TRELVISOR_BIND(OnClockStatus);
  TRELVISOR_BIND(OnValidated);
  TRELVISOR_BIND(OnUnvalidated);
  TRELVISOR_BIND(OnRawTrackerData);
  TRELVISOR_BIND(OnSoftwareVersion);
  TRELVISOR_BIND(On50BPSData);
  TRELVISOR_BIND(OnCPUThroughtput);
  TRELVISOR_BIND(OnVisibleList);
  TRELVISOR_BIND(OnTestModeData);
  TRELVISOR_BIND(OnCPUOnOff);
  TRELVISOR_BIND(OnTestModeData3);
  TRELVISOR_BIND(OnAlmanacData);
  TRELVISOR_BIND(OnEphemeris);
  TRELVISOR_BIND(OnNavigationParam);
  TRELVISOR_BIND(OnNavigationParam2);
  TRELVISOR_BIND(OnRawDGPS);
  TRELVISOR_BIND(OnCompactTracker);
  TRELVISOR_BIND(OnNL_MeasData);
  TRELVISOR_BIND(OnNL_DGPSData);
  TRELVISOR_BIND(OnNL_SVStateData);
  TRELVISOR_BIND(OnNL_InitData);
  TRELVISOR_BIND(OnSBASParameter);
  TRELVISOR_BIND(OnSoftwareSN);
  TRELVISOR_BIND(OnDateOfTest);
  TRELVISOR_BIND(OnZelkoriEnv);
  // Bytes are added and then decoded chunk by chunk. A frame whose header, length or checksum
  // falls into a later chunk must wait in the receive buffer rather than be judged on partial
  // bytes.
  auto feed = [&](const uint8_t* bytes, size_t n) {
    sirf.AddData(bytes, static_cast<int32_t>(n));
    sirf.Decode();
  };
  fuzz::FeedInChunks(in, chunk, feed);
  // After the last chunk, one more decode runs and the count of bytes still buffered is handed
  // back.
  fuzz::FinishStream(feed, [&] {
    sirf.Decode();
    return sirf.BufferedBytes();
  });
  // More than kMaxRxBuffer bytes left buffered at the end aborts, so unbounded buffer growth shows
  // up as a crash.
  if (sirf.BufferedBytes() > TSiRFProtocol::kMaxRxBuffer) std::abort();
  return log.Without("OnProtocolFail");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::Input in = fuzz::SplitInput(data, size);
  // The rate search looks at the start of a chunk read at 19200 baud.
  TSiRFProtocol probe;
  uint32_t baud = 0;
  // The rate found is ignored, and the probe object is never used by Run, so it cannot affect
  // either run's events.
  probe.DetectBaudRate(in.data, static_cast<int32_t>(in.size), baud);

  const std::string whole = Run(in, in.size == 0 ? 1 : in.size);
  // Comparing the whole-stream run with the run at in.chunk makes any event that depends on where
  // the stream was cut show up as a failure.
  fuzz::RequireSameEvents(whole, Run(in, in.chunk), in.chunk);
  return 0;
}
