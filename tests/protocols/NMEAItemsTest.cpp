#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "protocols/NMEAItems.h"

namespace {

// One character at a time, as the items are defined.
std::vector<std::string_view> ItemsOneByOne(std::string_view text) {
  std::vector<std::string_view> items;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ',' || text[i] == '*' || text[i] == '\r' || text[i] == '\n') {
      items.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  items.push_back(text.substr(start));
  return items;
}

TEST(NMEAItems, SentencesAndEdges) {
  std::vector<std::string_view> items{"left over"};
  SplitItems("$GPGSA,A,3,14,01,30,06,09,,,,,,,,2.8,1.7,2.2*36", items);
  EXPECT_EQ(items, (std::vector<std::string_view>{"$GPGSA", "A", "3", "14", "01", "30", "06", "09", "", "", "", "",
                                                   "", "", "", "2.8", "1.7", "2.2", "36"}));
  SplitItems("", items);
  EXPECT_EQ(items, std::vector<std::string_view>{""});
  SplitItems(",,,,,,,,", items);
  EXPECT_EQ(items, std::vector<std::string_view>(9, ""));
  SplitItems("abcdefgh\r\nijklmno\r", items);
  EXPECT_EQ(items, (std::vector<std::string_view>{"abcdefgh", "", "ijklmno", ""}));
}

// Separators (and other bytes that look alike to a word-wide test) in every position of texts of
// every length around the eight-byte steps.
TEST(NMEAItems, AsOneCharacterAtATime) {
  const std::string_view alphabet = ",*\r\n\x1f\x7f\x80\xff,+-.0aZ $";
  std::mt19937_64 random(77);
  std::vector<std::string_view> items;
  for (int i = 0; i < 100000; ++i) {
    std::string text(random() % 40, 'x');
    const size_t changes = random() % 8;
    for (size_t n = 0; n < changes && !text.empty(); ++n)
      text[random() % text.size()] = alphabet[random() % alphabet.size()];
    SplitItems(text, items);
    ASSERT_EQ(items, ItemsOneByOne(text)) << text;
  }
}

}  // namespace
