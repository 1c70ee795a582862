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

  // Where the next `n` bytes go; Advance then counts the bytes actually put there.
  char* Room(size_t n) {
    if (capacity_ - used_ < n) Grow(n);
    return data_.get() + used_;
  }
  void Advance(size_t n) { used_ += n; }
  // The end of what has been put so far (after a writer moved on from Room by itself).
  void AdvanceTo(const char* end) { used_ = static_cast<size_t>(end - data_.get()); }

  // Called at the end of each line: writes a full block out once there is one.
  void LineDone() {
    if (used_ >= blockSize_) Flush();
  }
  // Writes everything held. False when this or an earlier write failed.
  bool Flush();

  bool Failed() const { return !error_.empty(); }
  // Why a write failed ("" while none did).
  const std::string& Error() const { return error_; }

 private:
  // Makes room for `n` more bytes: a single line may be longer than a block.
  void Grow(size_t n);

  int fd_;
  size_t blockSize_;
  std::unique_ptr<char[]> data_;
  size_t capacity_;
  size_t used_ = 0;
  std::string error_;
};
