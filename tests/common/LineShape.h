#pragma once
// How a serial driver hands a receiver's output on: blocks of a few bytes at the pace of the line,
// in bursts (a 1 Hz receiver sends one burst a second and is quiet in between) or back to back (a
// full line). The times are on a test's fake clock, which the test moves from one block to the
// next, so a line's pace holds however late the machine runs the test. The bytes are a stream,
// repeated as often as the blocks need.
//
//   const testutil::LineShape shape = testutil::LineShape::Continuous(16, 33ms, 45);
//   testutil::BlockSource source(sentences, shape.blockBytes);
//   for (int i = 0; i < shape.Blocks(); ++i) {
//     clock.MoveTo(start + shape.AtMs(i));
//     pty.Write(source.Next());
//   }
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <utility>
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
  // When block `i` (from 0) is handed on, in whole milliseconds after the first.
  int64_t AtMs(int i) const {
    const std::chrono::microseconds at = (i / blocksPerBurst) * burstPeriod + (i % blocksPerBurst) * blockGap;
    return std::chrono::duration_cast<std::chrono::milliseconds>(at).count();
  }
};

// Cuts a stream into blocks, starting over at its end.
class BlockSource {
 public:
  BlockSource(std::vector<uint8_t> stream, size_t blockBytes) : stream_(std::move(stream)), blockBytes_(blockBytes) {}

  std::vector<uint8_t> Next() {
    std::vector<uint8_t> block(stream_.empty() ? 0 : blockBytes_);
    for (uint8_t& byte : block) {
      byte = stream_[at_];
      at_ = (at_ + 1) % stream_.size();
    }
    return block;
  }

 private:
  std::vector<uint8_t> stream_;
  size_t blockBytes_;
  size_t at_ = 0;
};

}  // namespace testutil
