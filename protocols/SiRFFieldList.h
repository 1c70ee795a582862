#pragma once
// A SiRF record described once as a list of (payload offset, member) pairs and filled by one
// big-endian reader. The member's type gives the width and the signedness, so the list reads like
// the message's layout table and can be checked against it line by line. Byte-array members hold
// fields whose bytes are kept in the order received (floating-point values, reserved blocks).
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <variant>

#include "protocols/SiRFPayload.h"

template <typename R>
struct SiRFRecordField {
  using Member = std::variant<uint8_t R::*, uint16_t R::*, int16_t R::*, uint32_t R::*, int32_t R::*,
                              std::array<uint8_t, 4> R::*, std::array<uint8_t, 8> R::*,
                              std::array<uint8_t, 10> R::*>;
  size_t offset;
  Member member;
};

namespace sirf_detail {

inline void ReadInto(const SiRFPayload& p, size_t off, uint8_t& v) { v = p.U8(off); }
inline void ReadInto(const SiRFPayload& p, size_t off, uint16_t& v) { v = p.U16(off); }
inline void ReadInto(const SiRFPayload& p, size_t off, int16_t& v) { v = p.S16(off); }
inline void ReadInto(const SiRFPayload& p, size_t off, uint32_t& v) { v = p.U32(off); }
inline void ReadInto(const SiRFPayload& p, size_t off, int32_t& v) { v = p.S32(off); }
template <size_t N>
void ReadInto(const SiRFPayload& p, size_t off, std::array<uint8_t, N>& v) {
  for (size_t i = 0; i < N; ++i) v[i] = p.U8(off + i);
}

}  // namespace sirf_detail

// Fills `record` from the payload. The caller has checked the payload length against the layout;
// the reader still refuses any read past the payload.
template <typename R>
void ReadSiRFFields(const SiRFPayload& p, R& record, std::initializer_list<SiRFRecordField<R>> fields) {
  for (const SiRFRecordField<R>& f : fields)
    std::visit([&](auto member) { sirf_detail::ReadInto(p, f.offset, record.*member); }, f.member);
}

// Consecutive big-endian words from `offset` on, into a word array of the record.
template <typename T, size_t N>
void ReadSiRFWords(const SiRFPayload& p, size_t offset, std::array<T, N>& words) {
  for (size_t k = 0; k < N; ++k) sirf_detail::ReadInto(p, offset + 2 * k, words[k]);
}
