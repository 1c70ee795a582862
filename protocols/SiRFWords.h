#pragma once
// Runs of consecutive big-endian 16-bit words in a SiRF payload (almanac and ephemeris words,
// test-mode values and the like), read into a word array of a record.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "protocols/SiRFPayload.h"

template <typename T, size_t N>
void ReadSiRFWords(const SiRFPayload& p, size_t offset, std::array<T, N>& words) {
  static_assert(std::is_integral_v<T> && sizeof(T) == 2, "16-bit words");
  for (size_t k = 0; k < N; ++k) words[k] = static_cast<T>(p.U16(offset + 2 * k));
}
