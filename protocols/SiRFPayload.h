#pragma once
// Bounds-checked big-endian reads from a SiRF payload (message ID at offset 0). Decoders check the
// payload length against their layout before decoding; the checks here are the safety net, so a
// mistake in a layout can never read past the received bytes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

class SiRFPayload {
 public:
  SiRFPayload(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t size() const { return size_; }
  const uint8_t* data() const { return data_; }
  bool has(size_t offset, size_t width) const { return offset <= size_ && width <= size_ - offset; }

  uint8_t U8(size_t off) const { return at(off, 1)[0]; }
  int8_t S8(size_t off) const { return static_cast<int8_t>(U8(off)); }
  uint16_t U16(size_t off) const {
    const uint8_t* p = at(off, 2);
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
  }
  int16_t S16(size_t off) const { return static_cast<int16_t>(U16(off)); }
  uint32_t U32(size_t off) const {
    const uint8_t* p = at(off, 4);
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
  }
  int32_t S32(size_t off) const { return static_cast<int32_t>(U32(off)); }

 private:
  const uint8_t* at(size_t off, size_t width) const {
    if (!has(off, width)) throw std::out_of_range("SiRF payload read past its end");
    return data_ + off;
  }
  const uint8_t* data_;
  size_t size_;
};

// Big-endian writes for building command payloads.
class SiRFPayloadWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v >> 8));
    U8(static_cast<uint8_t>(v));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v >> 16));
    U16(static_cast<uint16_t>(v));
  }
  void S8(int8_t v) { U8(static_cast<uint8_t>(v)); }
  void S16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void S32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};
