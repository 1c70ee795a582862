#pragma once
// What a SiRF receiver sends, for the handheld program's link and window tests: sentences and frames
// with known contents, and a receiver on a pseudo-terminal that answers only at its own rate.
//
// HeardBurst: what a receiver at its own rate puts on the line, as the program hears it. When the
// rate the program set on the line is the receiver's rate, the burst is the receiver's data; at any
// other rate the program would read garbage, so the burst is noise that is neither a sentence nor a
// frame. PlayedReceiver: a thread that sends such bursts as fast as the pty takes them, a line
// that never rests.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "common/NmeaSentence.h"
#include "common/PtyPair.h"
#include "common/SirfFrame.h"

namespace testutil {

inline std::string WithChecksum(const std::string& body) { return NmeaSentence(body); }  // body between "$" and "*"

// A fix at 51.5 S, 0.125 W, 45 m, 12:35:19 UTC, three satellites used.
inline std::string NmeaFixBurst() {
  return WithChecksum("GPGGA,123519.000,5130.0000,S,00007.5000,W,1,03,1.5,45.0,M,47.0,M,,") +
         WithChecksum("GPGSA,A,3,05,12,30,,,,,,,,,,2.0,1.5,1.2") +
         WithChecksum("GPGSV,1,1,03,05,45,045,40,12,30,200,35,30,05,300,10");
}

// Message 2: X 3978667, Y -8680, Z -4968398 (51.5 S, 0.125 W), velocity -1, 1, 0 m/s, HDOP 1.0,
// valid, week 1000, time of week 4530050 (12:35:00.5), PRNs 5, 12, 30.
inline std::vector<uint8_t> SirfNavigationPayload() {
  return {0x02, 0x00, 0x3C, 0xB5, 0xAB, 0xFF, 0xFF, 0xDE, 0x18, 0xFF, 0xB4, 0x30, 0x32, 0xFF, 0xF8, 0x00,
          0x08, 0x00, 0x00, 0x04, 0x05, 0x02, 0x03, 0xE8, 0x00, 0x45, 0x1F, 0x82, 0x03, 0x05, 0x0C, 0x1E,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

// Message 4: channel 0 PRN 5 (azimuth 150, elevation 45, state 00BF, C/N0 40), channel 1 idle,
// channel 7 PRN 12 (azimuth 30, elevation 10, state 0005, C/N0 10).
inline std::vector<uint8_t> SirfTrackerPayload() {
  std::vector<uint8_t> p(188, 0);
  p[0] = 4;
  p[1] = 0x03;
  p[2] = 0xE8;
  p[7] = 12;
  const uint8_t ch0[] = {5, 100, 90, 0x00, 0xBF, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40};
  std::copy(std::begin(ch0), std::end(ch0), p.begin() + 8);
  const uint8_t ch7[] = {12, 20, 20, 0x00, 0x05, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
  std::copy(std::begin(ch7), std::end(ch7), p.begin() + 8 + 7 * 15);
  return p;
}

inline std::string SirfFixBurst() {
  std::string out;
  for (const auto& f : {SirfFrame(SirfNavigationPayload()), SirfFrame(SirfTrackerPayload())}) {
    out.append(f.begin(), f.end());
  }
  return out;
}

// Bytes that are neither a sentence nor a frame: no "$", no A0 A2.
inline std::string Noise(size_t size = 200) { return std::string(size, '\x55'); }

inline std::string HeardBurst(const PtyPair& pty, uint32_t rate, const std::string& burst) {
  return pty.SlaveLine().baudRate == rate ? burst : Noise();
}

class PlayedReceiver {
 public:
  PlayedReceiver(PtyPair& pty, uint32_t rate, std::string burst)
      : pty_(pty), rate_(rate), burst_(std::move(burst)), flags_(::fcntl(pty.Master(), F_GETFL)) {
    ::fcntl(pty.Master(), F_SETFL, flags_ | O_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
  }
  ~PlayedReceiver() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::fcntl(pty_.Master(), F_SETFL, flags_);
  }
  int Bursts() const { return bursts_; }

 private:
  // Drops what the pty does not take within a moment: while nobody reads the port the pty fills
  // up, as a real line would overrun.
  void TryWrite(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size() && !stop_) {
      pollfd p{pty_.Master(), POLLOUT, 0};
      if (::poll(&p, 1, 50) <= 0) return;
      const ssize_t n = ::write(pty_.Master(), bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;  // full (EAGAIN) or gone
      done += static_cast<size_t>(n);
    }
  }

  void Run() {
    while (!stop_) {
      TryWrite(HeardBurst(pty_, rate_, burst_));
      ++bursts_;
    }
  }

  PtyPair& pty_;
  uint32_t rate_;
  std::string burst_;
  std::atomic<bool> stop_{false};
  int flags_;
  std::atomic<int> bursts_{0};
  std::thread thread_;
};

}  // namespace testutil
