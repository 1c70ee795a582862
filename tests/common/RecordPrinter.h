/*
 * PrintTo, made visible in the global and handheld namespaces, passes a record to PrintValue.
 * PrintValue picks a branch by the value's type at compile time and recurses into elements and
 * fields. For a record, it gets a tuple of references from Fields, which picks its branch by the
 * count that FieldCount finds by probing brace initialisation. The Record concept gates both
 * steps, so ranges, types that already have an operator<<, and types outside the counted range go
 * to gtest's own printer. Nothing is stored between calls; every choice is made while compiling.
 */
#pragma once
// gtest printing for the plain record structs of both programs, so that a failed comparison of two
// records shows their fields, in declaration order, instead of a dump of their bytes:
//   { 2, -2689140, -4304018, 3850244, 0, 3, 1, 4, 10, 0, 875, 60260579, 6, [18, 25, 14, ...] }
// One printer serves every aggregate without base classes: it counts the fields by how many
// initialisers the type takes and binds them by a structured binding. Nested records, arrays,
// vectors and texts are printed in turn; numbers in their shortest exact form.
#include <gtest/gtest.h>

#include <charconv>
#include <cstddef>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace record_print {

// Converts to any field type: T{AnyField{}, ...} compiles for as many initialisers as T has fields.
struct AnyField {
  // The conversion is declared but never defined, because AnyField appears only in
  // requires-expressions, which are never evaluated, so no conversion ever runs. The templated
  // target type lets one AnyField stand in for a field of any type.
  template <typename F>
  operator F() const;
};

// Adds one AnyField at a time while T still accepts the longer brace list; the first length it
// refuses ends the recursion. For struct P { int x; double y; }, P{A} and P{A, A} compile but P{A,
// A, A} does not, so the result is 2. A struct with no fields refuses even one initialiser and
// gives 0, which Record then rejects.
template <typename T, typename... Taken>
constexpr std::size_t FieldCount() {
  // An ill-formed initialisation inside the requires-expression makes the condition false rather
  // than a compile error, which is what lets the probe stop.
  if constexpr (requires { T{Taken{}..., AnyField{}}; })
    return FieldCount<T, Taken..., AnyField>();
  else
    return sizeof...(Taken);
}

// Both Record and the static_assert in Fields use this limit, because the ladder of structured
// bindings below has one hand-written branch for each count from 1 to 40. Raising it means adding
// a branch for every new count.
constexpr std::size_t kMaxFields = 40;

// The fields of `r` as a tuple of references.
template <typename T>
auto Fields(const T& r) {
  // n selects exactly one branch. In a template, the discarded if-constexpr branches are not
  // instantiated, so their bindings with the wrong number of names never fail to compile.
  constexpr std::size_t n = FieldCount<T>();
  // Only direct calls can reach this assertion, because Record already stops PrintValue from using
  // Fields on types with too few or too many fields.
  static_assert(n >= 1 && n <= kMaxFields, "a record of 1 to 40 fields");
  if constexpr (n == 1) {
    // A structured binding must name exactly as many fields as the type has, which is why every
    // count needs its own branch. The names bind to r's own members.
    const auto& [f0] = r;
    // std::tie holds references into r, so the tuple is valid only while r lives. PrintValue uses
    // it within the same full expression.
    return std::tie(f0);
  } else if constexpr (n == 2) {
    const auto& [f0, f1] = r;
    return std::tie(f0, f1);
  } else if constexpr (n == 3) {
    const auto& [f0, f1, f2] = r;
    return std::tie(f0, f1, f2);
  } else if constexpr (n == 4) {
    const auto& [f0, f1, f2, f3] = r;
    return std::tie(f0, f1, f2, f3);
  } else if constexpr (n == 5) {
    const auto& [f0, f1, f2, f3, f4] = r;
    return std::tie(f0, f1, f2, f3, f4);
  } else if constexpr (n == 6) {
    const auto& [f0, f1, f2, f3, f4, f5] = r;
    return std::tie(f0, f1, f2, f3, f4, f5);
  } else if constexpr (n == 7) {
    const auto& [f0, f1, f2, f3, f4, f5, f6] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6);
  } else if constexpr (n == 8) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7);
  } else if constexpr (n == 9) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8);
  } else if constexpr (n == 10) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9);
  } else if constexpr (n == 11) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10);
  } else if constexpr (n == 12) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11);
  } else if constexpr (n == 13) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12);
  } else if constexpr (n == 14) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13);
  } else if constexpr (n == 15) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14);
  } else if constexpr (n == 16) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15);
  } else if constexpr (n == 17) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16);
  } else if constexpr (n == 18) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16,
                      f17] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17);
  } else if constexpr (n == 19) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18);
  } else if constexpr (n == 20) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19);
  } else if constexpr (n == 21) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20);
  } else if constexpr (n == 22) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21);
  } else if constexpr (n == 23) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22);
  } else if constexpr (n == 24) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23);
  } else if constexpr (n == 25) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24);
  } else if constexpr (n == 26) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25);
  } else if constexpr (n == 27) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26);
  } else if constexpr (n == 28) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27);
  } else if constexpr (n == 29) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28);
  } else if constexpr (n == 30) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29);
  } else if constexpr (n == 31) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30);
  } else if constexpr (n == 32) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31);
  } else if constexpr (n == 33) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31,
                      f32] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32);
  } else if constexpr (n == 34) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32,
                      f33] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32,
                    f33);
  } else if constexpr (n == 35) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32,
                      f33, f34] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33,
                    f34);
  } else if constexpr (n == 36) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32,
                      f33, f34, f35] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33,
                    f34, f35);
  } else if constexpr (n == 37) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32,
                      f33, f34, f35, f36] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33,
                    f34, f35, f36);
  } else if constexpr (n == 38) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32,
                      f33, f34, f35, f36, f37] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33,
                    f34, f35, f36, f37);
  } else if constexpr (n == 39) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32,
                      f33, f34, f35, f36, f37, f38] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33,
                    f34, f35, f36, f37, f38);
  } else if constexpr (n == 40) {
    const auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                      f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32,
                      f33, f34, f35, f36, f37, f38, f39] = r;
    return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
                    f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31, f32, f33,
                    f34, f35, f36, f37, f38, f39);
  }
}

// True for anything std::begin and std::end accept: standard containers, strings and C arrays.
// Record excludes these types, so an aggregate that is also iterable prints as its elements, not
// its fields.
template <typename T>
concept Range = requires(const T& v) {
  std::begin(v);
  std::end(v);
};

// Types with their own operator<<. Record excludes them, so their own text wins over a
// field-by-field listing.
template <typename T>
concept Streamable = requires(std::ostream& os, const T& v) { os << v; };

// A plain struct of fields: what gtest would otherwise print as bytes.
template <typename T>
concept Record = std::is_class_v<T> && std::is_aggregate_v<T> && !Range<T> && !Streamable<T> &&
                 FieldCount<T>() >= 1 && FieldCount<T>() <= kMaxFields;

// Branches are tested in order and the first match wins. The order is: bool, char and std::string
// go to gtest; enums and other integers print as numbers; floating values use to_chars; ranges
// print element by element; records print field by field; everything else goes to gtest. Elements
// and fields go back through this same function, so nested values follow the same rules.
template <typename V>
void PrintValue(const V& v, std::ostream& os) {
  // This test must come before the integral branch, which would otherwise print a bool or a char
  // as a bare number. std::string must also come before the Range branch, which would otherwise
  // list its characters.
  if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, char> || std::is_same_v<V, std::string>) {
    ::testing::internal::UniversalPrint(v, &os);
  } else if constexpr (std::is_enum_v<V>) {
    // Unary plus promotes an 8-bit underlying type to int, so an enum with underlying type uint8_t
    // and value 3 prints 3, not the character whose code is 3.
    os << +static_cast<std::underlying_type_t<V>>(v);
  } else if constexpr (std::is_integral_v<V>) {
    // The same promotion applies here: an int8_t holding -2 prints -2, and wider types are
    // unchanged.
    os << +v;  // 8-bit fields as numbers, not characters
  } else if constexpr (std::is_floating_point_v<V>) {
    // to_chars without a format writes the shortest text that reads back to the same value. For
    // example, 0.1 prints as 0.1, not 0.1000000000000000055, and 1e20 stays short.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    // Only the characters to_chars wrote, from text up to end, are streamed; the buffer is not
    // zero-terminated.
    os << std::string_view(text, static_cast<std::size_t>(end - text));
  } else if constexpr (Range<V>) {
    // No separator goes before the first element, and each later element is preceded by ", ". A
    // vector {1, 2} prints [1, 2], and an empty range prints [].
    os << '[';
    const char* separator = "";
    for (const auto& item : v) {
      os << separator;
      PrintValue(item, os);
      separator = ", ";
    }
    os << ']';
  } else if constexpr (Record<V>) {
    // Records are wrapped in braces padded by spaces, which sets them apart from ranges. A record
    // {2, 1.5} prints { 2, 1.5 }.
    os << "{ ";
    const char* separator = "";
    // The fold over the comma operator visits fields left to right, so they appear in declaration
    // order. Inside each step, the separator is written before it becomes ", ", which leaves the
    // first field without a leading comma.
    std::apply(
        [&](const auto&... field) { ((os << separator, PrintValue(field, os), separator = ", "), ...); },
        Fields(v));
    os << " }";
  } else {
    ::testing::internal::UniversalPrint(v, &os);
  }
}

// The Record constraint means this overload only applies to plain aggregates. gtest looks PrintTo
// up by argument-dependent lookup, which finds this one through the using-declarations in the
// global and handheld namespaces; for every other type only gtest's own printers remain.
template <typename T>
  requires Record<T>
void PrintTo(const T& record, std::ostream* os) {
  // The whole record goes through PrintValue's Record branch, so its nested records, arrays and
  // vectors are printed with the same rules.
  PrintValue(record, *os);
}

}  // namespace record_print

// gtest finds PrintTo by argument-dependent lookup in the record's own namespace.
using record_print::PrintTo;
namespace handheld {
using record_print::PrintTo;
}  // namespace handheld
