#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/ShortBytes.h"

namespace {

// Every length the copy takes, at every alignment: exactly the bytes asked for, nothing around.
TEST(ShortBytes, CopiesExactlyTheBytes) {
  std::mt19937 random(3);
  for (size_t n = 0; n <= 16; ++n) {
    for (size_t at = 0; at < 8; ++at) {
      std::string from(32, '\0'), to(32, '#');
      for (char& c : from) c = static_cast<char>(random());
      CopyShortBytes(to.data() + at, from.data() + 8, n);
      std::string expected(32, '#');
      expected.replace(at, n, from, 8, n);
      EXPECT_EQ(to, expected) << n << " bytes at " << at;
    }
  }
}

}  // namespace
