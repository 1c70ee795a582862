#pragma once
// The items of an NMEA sentence text: ",", "*", CR and LF each end an item, so n separators give
// n + 1 items (a text ending in a separator ends in an empty item, an empty text is one empty item).
#include <string_view>
#include <vector>

// Fills `items` (emptied first) with views into `text`.
void SplitItems(std::string_view text, std::vector<std::string_view>& items);
