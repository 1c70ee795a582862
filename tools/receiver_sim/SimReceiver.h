#pragma once
// The simulated SiRF receiver: its protocol and line rate, its NMEA message rates, what it sends each
// second and how it obeys commands. No input or output of its own; the main loop hands it the bytes
// the program wrote and the line rate the program set, and writes out what it returns.
//
// Commands (only when the program's line rate equals the receiver's, else the receiver hears noise
// and they are ignored; a pty carries no rate with its bytes, so the rate is the one the line has
// when the simulator reads them, a few microseconds after they were written; NMEA-input sentences only while it talks NMEA, SiRF frames only in SiRF):
//   $PSRF100,p,baud,...   p 0: SiRF binary, 1: NMEA; and the new rate
//   $PSRF101,...          restart: output starts again from its first second
//   $PSRF103,m,0,r,c      rate r of NMEA message m (0 off); mode 1 sends message m once now
//   128                   restart (acknowledged with message 11)
//   129                   NMEA with the ten rates and the rate of the frame
//   134                   new rate, SiRF binary kept (acknowledged at the old rate)
//   151, 167              acknowledged; other IDs are refused with message 12
//
// Output heard at the wrong rate: at 19200 bit/s each burst starts with the bytes the programs'
// baud detection expects of this receiver's rate and protocol, then noise; at any other wrong rate
// only noise. Noise holds no "$", no A0 A2 and no byte that starts a detection pattern. The caller
// decides this for every run of bytes it writes, by the rate the line has at that moment (Hear), so
// a rate change between two runs of one burst is heard as it would be on a real line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/receiver_sim/Capture.h"
#include "tools/receiver_sim/CommandReader.h"

class SimReceiver {
 public:
  using Log = std::function<void(const std::string&)>;

  SimReceiver(bool sirf, uint32_t baud, const Capture* replay, Log log);

  bool Sirf() const { return sirf_; }
  uint32_t Baud() const { return baud_; }
  const uint8_t* NmeaRates() const { return rates_; }

  // Bytes the program wrote; `lineRate` is the rate it set (nothing when it could not be read).
  // Returns what the receiver answers at once (acknowledgements, a queried sentence), sent at the
  // rate the receiver had before the command (message 134 is acknowledged at the old rate).
  std::vector<uint8_t> Receive(const uint8_t* data, size_t size, std::optional<uint32_t> lineRate, int64_t utcMs);

  // The burst of the next second, as the receiver sends it.
  std::vector<uint8_t> NextBurst(int64_t utcMs);

  // What a port at `lineRate` reads of `run`, bytes the receiver sends at `sentAt` bit/s
  // (`burstStart`: the run opens a burst). At the rate it is sent at, the run itself; else noise, after the detection bytes where
  // the run opens a burst heard at 19200. The noise is as long as the run when `exactSize` (a paced
  // line), else as long as the run but 32 to 2000 bytes after a burst's detection bytes.
  struct Heard {
    std::vector<uint8_t> bytes;
    bool clean = false;
    std::vector<uint8_t> pattern;  // the detection bytes it starts with
  };
  Heard Hear(const std::vector<uint8_t>& run, bool burstStart, std::optional<uint32_t> lineRate, bool exactSize,
             uint32_t sentAt);

  // True once after a restart command: the caller starts its one-second schedule again.
  bool TakeRestart();

  // The bytes that the detection tables say a port at 19200 bit/s reads first of a receiver at
  // `baud` in the given protocol (`variant` picks one of two where there are two); empty when
  // there is no such pattern.
  static std::vector<uint8_t> DetectionPattern(bool sirf, uint32_t baud, unsigned variant);

 private:
  std::vector<uint8_t> CleanBurst(int64_t utcMs);
  std::vector<uint8_t> Noise(size_t size);
  std::vector<uint8_t> HandleSentence(const std::string& text, int64_t utcMs);
  std::vector<uint8_t> HandleFrame(const std::vector<uint8_t>& frame);
  void Restart(unsigned resetConfig);
  std::string State() const;

  bool sirf_;
  uint32_t baud_;
  uint8_t rates_[10] = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0};
  const Capture* replay_;
  size_t replayIndex_ = 0;
  uint64_t second_ = 0;
  unsigned garbageBursts_ = 0;
  uint32_t noiseState_ = 0x2545F491u;
  bool restarted_ = false;
  CommandReader reader_;
  Log log_;
};
