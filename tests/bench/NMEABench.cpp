// Decoding speed of the desktop NMEA component on recorded receiver output.
#include <benchmark/benchmark.h>

#include <string>

#include "common/FakeComLink.h"
#include "common/Fixtures.h"
#include "protocols/NMEA0183.h"

namespace {

// Both NMEA captures as they came over the line, repeated to about 1 MB.
const std::string& RecordedStream() {
  static const std::string stream = [] {
    std::string once;
    for (const char* name : {"gpslim236.log", "bu353s4.log"}) {
      if (auto raw = testutil::ReadFixture(name)) {
        const auto bytes = testutil::WithCrLf(*raw);
        once.append(bytes.begin(), bytes.end());
      }
    }
    std::string all;
    if (!once.empty())
      while (all.size() < (1u << 20)) all += once;
    return all;
  }();
  return stream;
}

// Every event bound, as in the program, to handlers that only look at the records.
void NMEADecode(benchmark::State& state) {
  const std::string& stream = RecordedStream();
  if (stream.empty()) {
    state.SkipWithError("NMEA captures not found");
    return;
  }
  const size_t chunk = static_cast<size_t>(state.range(0));
  testutil::FakeComLink port;
  TNMEA0183 nmea;
  nmea.Comm = &port;
  size_t seen = 0;
  nmea.OnDevelopment = [&](TNMEA0183*, const std::string& t) { seen += t.size(); };
  nmea.OnProtocolOk = [&](TNMEA0183*) { ++seen; };
  nmea.OnGGA = [&](TNMEA0183*, const TGGAMsg& m) { seen += m.SatsUsed; };
  nmea.OnGSA = [&](TNMEA0183*, const TGSAMsg& m) { seen += m.PRN[0]; };
  nmea.OnGSV = [&](TNMEA0183*, const TGSVMsg& m) { seen += m.Channel[0].SNR; };
  nmea.OnRMC = [&](TNMEA0183*, const TRMCMsg& m) { seen += m.Date.Day; };
  nmea.OnVTG = [&](TNMEA0183*, const TVTGMsg& m) { seen += m.KnotsUnit; };
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size(); at += chunk) {
      const size_t n = std::min(chunk, stream.size() - at);
      nmea.AddData(stream.data() + at, static_cast<int32_t>(n));
      nmea.Decode();
    }
  }
  benchmark::DoNotOptimize(seen);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

BENCHMARK(NMEADecode)->Arg(64)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
