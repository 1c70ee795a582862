#include "OutputBuffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

OutputBuffer::OutputBuffer(int fd, size_t blockSize)
    : fd_(fd), blockSize_(blockSize), data_(new char[2 * blockSize]), capacity_(2 * blockSize) {}

void OutputBuffer::Grow(size_t n) {
  size_t capacity = capacity_;
  while (capacity - used_ < n) capacity *= 2;
  std::unique_ptr<char[]> bigger(new char[capacity]);
  std::memcpy(bigger.get(), data_.get(), used_);
  data_ = std::move(bigger);
  capacity_ = capacity;
}

bool OutputBuffer::Flush() {
  size_t done = 0;
  while (!Failed() && done < used_) {
    const ssize_t n = ::write(fd_, data_.get() + done, used_ - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      error_ = n < 0 ? std::strerror(errno) : "the output took no bytes";
    }
  }
  used_ = 0;
  return !Failed();
}
