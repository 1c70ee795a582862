/*
 * Checks that SplitItems replaces earlier contents and cuts at commas, "*", CR and LF. It keeps
 * every empty item, so eight commas give nine items and CR LF leaves an empty item between the
 * lines.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "protocols/NMEAItems.h"

namespace {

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

}  // namespace
