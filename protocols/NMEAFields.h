#pragma once
// Field conversion of the NMEA sentences, described per record as a table of (item, text slot,
// value member) rows and carried out by one converter, so that each table reads like the record
// layout it fills.
//
// Rules of every row: the item's text goes to its slot in `Str` (except where a row says otherwise);
// an empty item leaves the value as the previous sentence left it. A non-empty item must pass its
// character gate (IsInteger, IsFloat) and then convert; a failure of either gives up the sentence.
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "protocols/NMEARecords.h"
#include "protocols/NumericText.h"

enum class TReadResult {
  Read,     // converted and stored
  NotRead,  // not in the field's format: the value stays as it was, the sentence goes on
  Failed,   // looked like the format but does not convert: the sentence is given up
};

// "hhmmss" with an optional "." and fraction.
TReadResult ReadNMEATime(std::string_view Text, TNMEATime& Time);
// "ddmmyy".
TReadResult ReadNMEADate(std::string_view Text, TNMEADate& Date);

// One item of an integer, float, character, time or date field.
template <class Msg>
using TFieldValue = std::variant<char Msg::*, uint8_t Msg::*, uint16_t Msg::*, int16_t Msg::*,
                                 double Msg::*, TNMEATime Msg::*, TNMEADate Msg::*>;

template <class Msg>
struct TFieldRule {
  using StrType = decltype(Msg::Str);
  int Item;
  std::string StrType::*Text;
  TFieldValue<Msg> Value;
  // A character field that must not be empty.
  bool Required = false;
  // The text slot is written only when the item is not empty.
  bool TextOnlyWhenSet = false;
};

// Converts an integer item as the number's low bits into the field. False: give up the sentence.
template <class T>
bool ConvertIntegerItem(std::string_view Item, T& Field) {
  if (Item.empty()) return true;
  int32_t v;
  if (ReadInteger(Item, v) != TNumberRead::Converted) return false;
  Field = static_cast<T>(v);
  return true;
}

inline bool ConvertFloatItem(std::string_view Item, double& Field) {
  if (Item.empty()) return true;
  return ReadFloat(Item, Field) == TNumberRead::Converted;
}

// Applies the rules in order; False as soon as one item gives up the sentence (the fields already
// converted stay in the record).
template <class Msg, class Rules>
bool ConvertFields(Msg& msg, const Rules& rules, const std::vector<std::string_view>& items) {
  for (const TFieldRule<Msg>& rule : rules) {
    const std::string_view item = items[static_cast<size_t>(rule.Item)];
    if (!(rule.TextOnlyWhenSet && item.empty())) (msg.Str.*rule.Text).assign(item);
    const bool ok = std::visit(
        [&](auto member) -> bool {
          auto& field = msg.*member;
          using F = std::remove_reference_t<decltype(field)>;
          if constexpr (std::is_same_v<F, char>) {
            if (item.empty()) return !rule.Required;
            field = item.front();
            return true;
          } else if constexpr (std::is_same_v<F, double>) {
            return ConvertFloatItem(item, field);
          } else if constexpr (std::is_same_v<F, TNMEATime>) {
            return ReadNMEATime(item, field) != TReadResult::Failed;
          } else if constexpr (std::is_same_v<F, TNMEADate>) {
            return ReadNMEADate(item, field) != TReadResult::Failed;
          } else {
            return ConvertIntegerItem(item, field);
          }
        },
        rule.Value);
    if (!ok) return false;
  }
  return true;
}
