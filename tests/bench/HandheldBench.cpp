// Decoding speed of the handheld parsers: recorded receiver output fed in the reader thread's chunk
// sizes with every slot bound, and a noisy stream through both parsers as during the baud scan.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/Fixtures.h"
#include "handheld/core/NmeaParser.h"
#include "handheld/core/SirfParser.h"

using namespace handheld;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends whole copies until the result holds at least 1 MiB, so it can exceed 2^20 by up to one
// copy; an empty input gives an empty result instead of looping.
Bytes Repeated(const Bytes& once) {
  Bytes all;
  if (!once.empty())
    while (all.size() < (1u << 20)) all.insert(all.end(), once.begin(), once.end());
  return all;
}

// Built once, on the first call; a missing capture is skipped, and if both are missing the stream
// is empty and the benchmarks report a skip.
const Bytes& NmeaStream() {
  static const Bytes stream = [] {
    Bytes once;
    for (const char* name : {"gpslim236.log", "bu353s4.log"}) {
      if (auto raw = testutil::ReadFixture(name)) {
        const Bytes b = testutil::WithCrLf(*raw);
        once.insert(once.end(), b.begin(), b.end());
      }
    }
    return Repeated(once);
  }();
  return stream;
}

// Empty when the capture is absent; Repeated is not called then.
const Bytes& SirfStream() {
  static const Bytes stream = [] {
    auto raw = testutil::ReadFixture("bu303-moving.log");
    return raw ? Repeated(*raw) : Bytes();
  }();
  return stream;
}

// Random gaps of up to 1500 bytes between 512-byte pieces of the recorded streams.
const Bytes& NoisyStream() {
  static const Bytes stream = [] {
    Bytes out;
    const Bytes& nmea = NmeaStream();
    const Bytes& sirf = SirfStream();
    // Either source being empty leaves the noisy stream empty, which HandheldNoisyScan reports as
    // a skip.
    if (nmea.empty() || sirf.empty()) return out;
    // A fixed seed, so every run builds the same bytes.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255), gap(0, 1500);
    size_t at = 0;
    while (out.size() < (1u << 20)) {
      for (int n = gap(rng); n > 0; --n) out.push_back(static_cast<uint8_t>(byte(rng)));
      // at grows by 256 per piece, so at/256 counts pieces and the source alternates SiRF, NMEA,
      // SiRF, and so on.
      const Bytes& src = (at / 256) % 2 ? nmea : sirf;
      // Both sources hold at least 1 MiB after Repeated, so the 512-byte piece always fits; piece
      // 1, for example, starts at 24832 modulo the room.
      const size_t from = (at * 97) % (src.size() - 512);
      out.insert(out.end(), src.begin() + from, src.begin() + from + 512);
      at += 256;
    }
    return out;
  }();
  return stream;
}

// Hands the stream over in chunk-sized slices and decodes after each, as the reader thread does;
// the last slice may be shorter.
template <typename Parser>
void Feed(Parser& p, const Bytes& stream, size_t chunk) {
  for (size_t at = 0; at < stream.size(); at += chunk) {
    const size_t n = std::min(chunk, stream.size() - at);
    p.AddData(stream.data() + at, n);
    p.Decode();
  }
}

// Each handler adds a record field to sink, so every record type's decoding stays observable
// through DoNotOptimize.
void BindAll(NmeaParser& p, int64_t& sink) {
  p.OnGGA = [&](NmeaParser&, GgaRecord r) { sink += r.satellitesUsed; };
  p.OnGSA = [&](NmeaParser&, GsaRecord r) { sink += r.prn[0]; };
  p.OnGSV = [&](NmeaParser&, GsvRecord r) { sink += r.satellites[0].snr; };
  p.OnRMC = [&](NmeaParser&, RmcRecord r) { sink += r.day; };
  p.OnVTG = [&](NmeaParser&, VtgRecord r) { sink += r.kmhMark; };
  p.OnGLL = [&](NmeaParser&, GllRecord r) { sink += r.status; };
  p.OnValidatedChange = [&](NmeaParser&, bool v) { sink += v; };
  p.OnDevelopment = [&](NmeaParser&, std::string_view t) { sink += static_cast<int64_t>(t.size()); };
  p.OnProtocolOk = [&](NmeaParser&) { ++sink; };
  p.OnProtocolFail = [&](NmeaParser&) { ++sink; };
}

void BindAll(SirfParser& p, int64_t& sink) {
  p.OnNavigation = [&](SirfParser&, NavigationRecord r) { sink += r.x; };
  p.OnTrackerData = [&](SirfParser&, TrackerDataRecord r) { sink += r.channel[0].averageCno; };
  p.OnClockStatus = [&](SirfParser&, ClockStatusRecord r) { sink += r.satellites; };
  p.OnValidatedChange = [&](SirfParser&, bool v) { sink += v; };
  p.OnDevelopment = [&](SirfParser&, std::string_view t) { sink += static_cast<int64_t>(t.size()); };
  p.OnProtocolOk = [&](SirfParser&) { ++sink; };
  p.OnProtocolFail = [&](SirfParser&) { ++sink; };
}

template <typename Parser>
void Run(benchmark::State& state, const Bytes& stream, const char* missing) {
  if (stream.empty()) {
    state.SkipWithError(missing);
    return;
  }
  // The Arg values 64 and 2047 set the chunk size.
  const size_t chunk = static_cast<size_t>(state.range(0));
  Parser parser;
  int64_t sink = 0;
  BindAll(parser, sink);
  // The same parser and handlers serve every iteration; only the feeding and decoding are timed.
  for (auto _ : state) Feed(parser, stream, chunk);
  benchmark::DoNotOptimize(sink);
  // Each iteration counts the whole stream, so the reported rate is decoding throughput in bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}

void HandheldNmeaDecode(benchmark::State& state) { Run<NmeaParser>(state, NmeaStream(), "NMEA captures not found"); }
void HandheldSirfDecode(benchmark::State& state) { Run<SirfParser>(state, SirfStream(), "SiRF capture not found"); }

// Both parsers on the same noisy bytes, as while the program scans for the protocol.
void HandheldNoisyScan(benchmark::State& state) {
  const Bytes& stream = NoisyStream();
  if (stream.empty()) {
    state.SkipWithError("captures not found");
    return;
  }
  const size_t chunk = static_cast<size_t>(state.range(0));
  NmeaParser nmea;
  SirfParser sirf;
  int64_t sink = 0;
  BindAll(nmea, sink);
  BindAll(sirf, sink);
  // Both parsers get each slice before either decodes, as in the protocol scan.
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size(); at += chunk) {
      const size_t n = std::min(chunk, stream.size() - at);
      nmea.AddData(stream.data() + at, n);
      sirf.AddData(stream.data() + at, n);
      nmea.Decode();
      sirf.Decode();
    }
  }
  benchmark::DoNotOptimize(sink);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}

BENCHMARK(HandheldNmeaDecode)->Arg(64)->Arg(2047)->Unit(benchmark::kMillisecond);
BENCHMARK(HandheldSirfDecode)->Arg(64)->Arg(2047)->Unit(benchmark::kMillisecond);
BENCHMARK(HandheldNoisyScan)->Arg(64)->Arg(2047)->Unit(benchmark::kMillisecond);

}  // namespace
