#pragma once
// Plays a receiver's output into a pseudo-terminal's master the way a serial driver hands a line's
// bytes on: blocks of a few bytes at the pace of the line, in bursts (a 1 Hz receiver sends one burst
// a second and is quiet in between) or back to back (a full line). The stream is repeated as often
// as the blocks need. The pace is kept against absolute deadlines from the start, so a late block
// does not push the later ones back.
//
//   testutil::LinePlayer player(pty.Master(), sentences, testutil::LineShape::Continuous(16, 33ms, 45));
//   QTest::qWaitFor([&] { return player.Done(); }, 10000);
//
// One thread of its own writes; the object stops and joins it when it goes.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace testutil {

struct LineShape {
  size_t blockBytes = 16;                 // bytes handed on at once
  std::chrono::microseconds blockGap{0};  // from one block to the next within a burst
  int blocksPerBurst = 1;
  std::chrono::microseconds burstPeriod{0};  // from one burst's start to the next one's
  int bursts = 1;

  // `blocks` blocks of `bytes`, one every `gap`, without a pause.
  static LineShape Continuous(size_t bytes, std::chrono::microseconds gap, int blocks) {
    return {bytes, gap, blocks, gap * blocks, 1};
  }
  // A line at `baud` (10 bits a byte) carrying all it can, in blocks of `bytes`, for `time`.
  static LineShape FullLine(uint32_t baud, size_t bytes, std::chrono::milliseconds time) {
    const std::chrono::microseconds gap{static_cast<int64_t>(bytes) * 10 * 1000000 / baud};
    return Continuous(bytes, gap, static_cast<int>(time / gap));
  }
  int Blocks() const { return blocksPerBurst * bursts; }
};

class LinePlayer {
 public:
  LinePlayer(int masterFd, std::vector<uint8_t> stream, LineShape shape);
  ~LinePlayer();
  LinePlayer(const LinePlayer&) = delete;
  LinePlayer& operator=(const LinePlayer&) = delete;

  // Every block has been written.
  bool Done() const { return done_.load(); }
  int BlocksWritten() const { return written_.load(); }

 private:
  void Run();

  int fd_;
  std::vector<uint8_t> stream_;
  LineShape shape_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::atomic<int> written_{0};
  std::thread thread_;
};

}  // namespace testutil
