/*
 * Holds output in one growable array. Writers fill it through Room and AdvanceTo, Grow enlarges it
 * when a line needs more, and Flush writes everything out and starts again at the front.
 */
#include "OutputBuffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

OutputBuffer::OutputBuffer(int fd, size_t blockSize)
    : fd_(fd), blockSize_(blockSize), data_(new char[2 * blockSize]), next_(data_.get()), end_(next_ + 2 * blockSize) {}

void OutputBuffer::Grow(size_t n) {
  const size_t used = Used();
  // Doubled until the free room holds n: at 128 KiB capacity with 100 KiB used and n of 60 KiB, it
  // becomes 256 KiB.
  size_t capacity = static_cast<size_t>(end_ - data_.get());
  while (capacity - used < n) capacity *= 2;
  std::unique_ptr<char[]> bigger(new char[capacity]);
  std::memcpy(bigger.get(), data_.get(), used);
  data_ = std::move(bigger);
  next_ = data_.get() + used;
  end_ = data_.get() + capacity;
}

bool OutputBuffer::Flush() {
  const size_t used = Used();
  size_t done = 0;
  while (!Failed() && done < used) {
    // Short writes resume at done and EINTR is retried. A zero-byte write or any other error
    // records its reason, which ends the loop.
    const ssize_t n = ::write(fd_, data_.get() + done, used - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      error_ = n < 0 ? std::strerror(errno) : "the output took no bytes";
    }
  }
  // Rewinds even after a failure, so the bytes held are dropped rather than written later.
  next_ = data_.get();
  return !Failed();
}
