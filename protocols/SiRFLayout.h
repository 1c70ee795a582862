#pragma once
// A SiRF payload layout written as a list of (record member, payload offset) pairs, read and written
// by one big-endian reader and writer. Each message's layout then reads like its field table and the
// byte order is handled in one place. The width of a field follows from its member's type:
// (u)int8_t 1, (u)int16_t 2, (u)int32_t 4, std::array<uint8_t, N> N bytes copied as they stand.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "protocols/SiRFPayload.h"

template <auto Member>
struct SiRFField {
  size_t Offset;
};

namespace sirf_layout_detail {

template <typename T>
struct IsByteArray : std::false_type {};
template <size_t N>
struct IsByteArray<std::array<uint8_t, N>> : std::true_type {};

template <typename T>
constexpr size_t Width() {
  if constexpr (IsByteArray<T>::value)
    return std::tuple_size_v<T>;
  else {
    static_assert(std::is_integral_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4),
                  "a payload field is an 8, 16 or 32-bit integer or a byte array");
    return sizeof(T);
  }
}

template <typename T>
void Read(const SiRFPayload& p, size_t off, T& v) {
  if constexpr (IsByteArray<T>::value) {
    for (size_t i = 0; i < v.size(); ++i) v[i] = p.U8(off + i);
  } else if constexpr (sizeof(T) == 1) {
    v = static_cast<T>(p.U8(off));
  } else if constexpr (sizeof(T) == 2) {
    v = static_cast<T>(p.U16(off));
  } else {
    v = static_cast<T>(p.U32(off));
  }
}

template <typename T>
void Write(uint8_t* out, size_t off, const T& v) {
  if constexpr (IsByteArray<T>::value) {
    std::copy(v.begin(), v.end(), out + off);
  } else {
    const auto u = static_cast<std::make_unsigned_t<T>>(v);
    for (size_t i = 0; i < sizeof(T); ++i)
      out[off + i] = static_cast<uint8_t>(u >> (8 * (sizeof(T) - 1 - i)));
  }
}

template <auto Member>
struct MemberOf;
template <typename R, typename T, T R::*Member>
struct MemberOf<Member> {
  using Record = R;
  using Type = T;
};

}  // namespace sirf_layout_detail

template <auto... Members>
class SiRFLayout {
 public:
  constexpr SiRFLayout(SiRFField<Members>... fields) : offsets_{fields.Offset...} {}

  // Bytes the layout spans: a payload shorter than this is not decoded.
  constexpr size_t Size() const {
    size_t end = 0;
    size_t i = 0;
    ((end = std::max(end, offsets_[i++] +
                              sirf_layout_detail::Width<
                                  typename sirf_layout_detail::MemberOf<Members>::Type>())),
     ...);
    return end;
  }

  // Fills the record's fields from the payload, `base` bytes in (nested records such as channels).
  template <typename R>
  void Read(const SiRFPayload& p, R& r, size_t base = 0) const {
    size_t i = 0;
    (sirf_layout_detail::Read(p, base + offsets_[i++], r.*Members), ...);
  }

  // Writes the record's fields big-endian into `out`, which holds at least base + Size() bytes.
  template <typename R>
  void Write(uint8_t* out, const R& r, size_t base = 0) const {
    size_t i = 0;
    (sirf_layout_detail::Write(out, base + offsets_[i++], r.*Members), ...);
  }

 private:
  std::array<size_t, sizeof...(Members)> offsets_;
};
