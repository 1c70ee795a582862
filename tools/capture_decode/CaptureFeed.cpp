/*
 * Reads the capture file in kReadSize pieces and passes each piece through Take into pending_,
 * which turns lone LFs into CR LF when asked. Run then cuts pending_ into blockSize_ blocks for
 * the handler and keeps the remainder for the next read. Whatever is left at end of file goes to
 * the handler as one short block. lastWasCr_ carries over from piece to piece, so a CR ending one
 * piece and an LF starting the next still give a single CR LF.
 */
#include "CaptureFeed.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

CaptureFeed::CaptureFeed(const std::string& path, size_t blockSize, bool lfToCrLf)
    : blockSize_(blockSize == 0 ? 1 : blockSize), lfToCrLf_(lfToCrLf) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) error_ = std::strerror(errno);
}

CaptureFeed::~CaptureFeed() {
  if (fd_ >= 0) ::close(fd_);
}

void CaptureFeed::Take(const uint8_t* bytes, size_t n) {
  if (!lfToCrLf_) {
    pending_.insert(pending_.end(), bytes, bytes + n);
    return;
  }
  const uint8_t* const end = bytes + n;
  while (bytes < end) {
    const auto* lf = static_cast<const uint8_t*>(std::memchr(bytes, '\n', static_cast<size_t>(end - bytes)));
    const uint8_t* const stop = lf ? lf : end;
    // An empty segment, where the piece starts with LF, keeps the CR state of the previous piece:
    // "A\r" followed by "\nB" gets no extra CR.
    if (stop > bytes) lastWasCr_ = stop[-1] == '\r';
    pending_.insert(pending_.end(), bytes, stop);
    if (!lf) break;
    if (!lastWasCr_) pending_.push_back('\r');
    pending_.push_back('\n');
    lastWasCr_ = false;
    bytes = lf + 1;
  }
}

bool CaptureFeed::Run(const BlockHandler& onBlock) {
  if (fd_ < 0) return false;
  std::vector<uint8_t> piece(kReadSize);
  // Less than a block waits between reads; a block larger than a read gathers as it comes.
  pending_.reserve(std::min(blockSize_, kReadSize) + 2 * kReadSize);
  uint64_t offset = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    Take(piece.data(), static_cast<size_t>(n));
    size_t at = 0;
    for (; pending_.size() - at >= blockSize_; at += blockSize_, offset += blockSize_)
      if (!onBlock(pending_.data() + at, blockSize_, offset)) return true;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(at));
  }
  if (!pending_.empty()) onBlock(pending_.data(), pending_.size(), offset);
  return true;
}
