// Decoding speed of the SiRF component on a recorded receiver stream, fed in serial-sized chunks with
// the handlers the desktop binds. Falls back to a stream of reference frames when the capture is absent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "common/FakeComLink.h"
#include "common/Fixtures.h"
#include "protocols/SiRFFrame.h"
#include "protocols/SiRFProtocol.h"

namespace {

// Returns the capture if found, otherwise two frames that BuildSiRFFrame builds from fixed
// payloads; the result is repeated whole until it holds at least 1 MiB.
std::vector<uint8_t> RecordedStream() {
  std::vector<uint8_t> one;
  if (auto capture = testutil::ReadFixture("bu303-moving.log")) {
    one = *capture;
  } else {
    const std::vector<uint8_t> nav = {0x02, 0xFF, 0xD6, 0xF7, 0x8C, 0xFF, 0xBE, 0x53, 0x6E, 0x00, 0x3A,
                                      0xC0, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01, 0x04, 0x0A, 0x00,
                                      0x03, 0x6B, 0x03, 0x97, 0x80, 0xE3, 0x06, 0x12, 0x19, 0x0E, 0x16,
                                      0x0F, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    std::vector<uint8_t> tracker(188, 0x1D);
    tracker[0] = 4;
    for (const auto& p : {nav, tracker}) {
      const auto f = BuildSiRFFrame(p);
      one.insert(one.end(), f.begin(), f.end());
    }
  }
  std::vector<uint8_t> stream;
  while (stream.size() < (1u << 20)) stream.insert(stream.end(), one.begin(), one.end());
  return stream;
}

void BM_SiRFDecodeRecordedStream(benchmark::State& state) {
  // Built once per benchmark run, outside the timed loop.
  const std::vector<uint8_t> stream = RecordedStream();
  const size_t chunk = static_cast<size_t>(state.range(0));
  testutil::FakeComLink port;
  TSiRFProtocol sirf;
  sirf.SetComm(&port);
  int64_t messages = 0;
  int32_t sink = 0;
  // messages counts OnProtocolOk calls over all iterations; the kIsRate counter below divides it
  // by the elapsed time.
  sirf.OnProtocolOk = [&](TSiRFProtocol*) { ++messages; };
  sirf.OnProtocolFail = [&](TSiRFProtocol*) {};
  sirf.OnDevelopment = [&](TSiRFProtocol*, const std::string& s) { sink += static_cast<int32_t>(s.size()); };
  sirf.OnNavigation = [&](TSiRFProtocol*, TNavigationMsg m) { sink += m.X; };
  sirf.OnTrackerData = [&](TSiRFProtocol*, TTrackerDataMsg m) { sink += m.Channel[0].CNo[0]; };
  sirf.OnClockStatus = [&](TSiRFProtocol*, TClockStatusMsg m) { sink += m.ClockDrift; };
  sirf.OnValidated = [&](TSiRFProtocol*) {};
  sirf.OnUnvalidated = [&](TSiRFProtocol*) {};
  for (auto _ : state) {
    for (size_t pos = 0; pos < stream.size(); pos += chunk) {
      const size_t n = std::min(chunk, stream.size() - pos);
      sirf.AddData(stream.data() + pos, static_cast<int32_t>(n));
      sirf.Decode();
    }
    // Inside the loop, so sink is observed after every pass over the stream.
    benchmark::DoNotOptimize(sink);
  }
  // Each iteration counts the whole stream, so the reported rate is decoding throughput in bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
  state.counters["messages"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SiRFDecodeRecordedStream)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
