#include <gtest/gtest.h>

#include <random>
#include <string>

#include "protocols/NMEAFields.h"

namespace {

// A text slot takes the item whatever the lengths of both: the same (overwritten in place),
// shorter, longer, empty, and beyond the in-place limit of 16.
TEST(NMEAFields, TextSlotTakesTheItem) {
  std::mt19937 random(11);
  const auto text = [&](size_t n) {
    std::string t(n, ' ');
    for (char& c : t) c = static_cast<char>('!' + random() % 90);
    return t;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string slot = text(random() % 20);
    const std::string item = i % 2 == 0 ? text(slot.size()) : text(random() % 20);
    StoreText(slot, item);
    ASSERT_EQ(slot, item);
  }
}

}  // namespace
