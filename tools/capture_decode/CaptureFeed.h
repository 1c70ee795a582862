#pragma once
// Hands a capture file to a decoder the way the program's serial port would: block by block, each
// at most one receive's worth of bytes. The file is read in pieces, so memory stays the same for a
// file of any size. An NMEA capture stored with LF line ends can be fed as the receiver sent it:
// each LF not preceded by CR becomes CR LF (the same rule as the tests' feeding of the captures).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CaptureFeed {
 public:
  // Called with each block and the offset of its first byte in the fed stream; false stops the feed.
  using BlockHandler = std::function<bool(const uint8_t* data, size_t size, uint64_t offset)>;

  // Opens `path`; when that fails, IsOpen is false and Error says why.
  CaptureFeed(const std::string& path, size_t blockSize, bool lfToCrLf);
  ~CaptureFeed();
  CaptureFeed(const CaptureFeed&) = delete;
  CaptureFeed& operator=(const CaptureFeed&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  // Hands every block of the file to `onBlock` in order: blocks of blockSize bytes, the last one
  // shorter. Stops early when `onBlock` returns false. False when reading failed (Error says why).
  bool Run(const BlockHandler& onBlock);
  const std::string& Error() const { return error_; }

 private:
  static constexpr size_t kReadSize = 64 * 1024;

  // Appends `n` bytes read from the file to pending_, turning lone LFs into CR LF if asked.
  void Take(const uint8_t* bytes, size_t n);

  int fd_ = -1;
  size_t blockSize_;
  bool lfToCrLf_;
  bool lastWasCr_ = false;
  std::vector<uint8_t> pending_;  // bytes read but not yet handed on: less than one block between reads
  std::string error_;
};
