#pragma once
// Collects the tool's output text and writes it to a file descriptor a block at a time: one write
// call per block instead of one per line. Writers put their bytes straight into the buffer's free
// room (Room, then Advance). The first failed write is kept with its reason; output after it is
// dropped, so the caller can stop early and report.
#include <cstddef>
#include <memory>
#include <string>

class OutputBuffer {
 public:
  static constexpr size_t kBlockSize = 64 * 1024;

  explicit OutputBuffer(int fd, size_t blockSize = kBlockSize);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Where the next `n` bytes go; Advance then counts the bytes actually put there. The free room is
  // kept as two pointers, so that this is one comparison for the writers, which ask for every
  // field of every line.
  char* Room(size_t n) {
    if (static_cast<size_t>(end_ - next_) < n) Grow(n);
    return next_;
  }
  void Advance(size_t n) { next_ += n; }
  // The end of the room that the last Room call gave.
  char* End() const { return end_; }
  // The end of what has been put so far (after a writer moved on from Room by itself).
  void AdvanceTo(char* end) { next_ = end; }

  // Called at the end of each line: writes a full block out once there is one.
  void LineDone() {
    if (Used() >= blockSize_) Flush();
  }
  // Writes everything held. False when this or an earlier write failed.
  bool Flush();

  bool Failed() const { return !error_.empty(); }
  // Why a write failed ("" while none did).
  const std::string& Error() const { return error_; }

 private:
  size_t Used() const { return static_cast<size_t>(next_ - data_.get()); }
  // Makes room for `n` more bytes: a single line may be longer than a block.
  void Grow(size_t n);

  int fd_;
  size_t blockSize_;
  std::unique_ptr<char[]> data_;
  char* next_;  // where the next byte goes
  char* end_;   // the end of the room
  std::string error_;
};
