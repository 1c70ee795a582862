/*
 * Splits sentence text into views without copying; each separator closes one item.
 */
#include "protocols/NMEAItems.h"

namespace {

bool IsSeparator(char c) { return c == ',' || c == '*' || c == '\r' || c == '\n'; }

}  // namespace

void SplitItems(std::string_view text, std::vector<std::string_view>& items) {
  items.clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsSeparator(text[i])) {
      items.push_back(text.substr(start, i - start));
      // For "a,,b*" this gives "a", "", "b", and then a final "".
      start = i + 1;
    }
  }
  items.push_back(text.substr(start));
}
