#pragma once
// Writes events as JSON lines straight into the output buffer: one object per event and line, keys in
// the order they are written, numbers in shortest round-trip form, texts escaped (bytes outside
// printable ASCII as \u00XX of their Latin-1 code point). Nothing is built per key or value.
//
//   w.Event("Navigation").Field("MID", m.MID).Field("PRN", m.PRN).EndEvent();
//
// gives {"event":"Navigation","MID":2,"PRN":[3,7]}. Field and Item take integers, floating-point
// numbers (non-finite ones as null), bools, texts, and arrays or vectors of these (nested arrays
// too); an integer of type char is a number: one-character texts go through CharField. Event names
// and keys are the tool's own identifiers, which need no escaping, and go out as they are.
//
// From Event to EndEvent the writer keeps the output position itself and hands it back to the
// buffer at the end of the line, so writers (copies of one another) may take turns, a line each.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "JsonNumber.h"
#include "JsonText.h"
#include "OutputBuffer.h"

class JsonWriter {
 public:
  explicit JsonWriter(OutputBuffer& out) : out_(out) {}

  // Starts a line: {"event":"name"
  JsonWriter& Event(std::string_view name) {
    static constexpr std::string_view kStart = "{\"event\":\"";
    next_ = out_.Room(0);
    end_ = out_.End();
    char* p = Room(kStart.size() + name.size() + 1);
    std::memcpy(p, kStart.data(), kStart.size());
    p = PutBytes(p + kStart.size(), name);
    *p++ = '"';
    next_ = p;
    first_ = false;
    return *this;
  }
  // Closes the line's object and ends the line.
  void EndEvent() {
    Raw("}\n");
    out_.AdvanceTo(next_);
    out_.LineDone();
  }

  template <typename T>
  JsonWriter& Field(std::string_view key, const T& value) {
    if constexpr (kIsNumber<T>) {
      char* p = Room(key.size() + 4 + kMaxJsonNumber);
      p = PutKey(p, key);
      AdvanceTo(PutNumber(p, value));
    } else if constexpr (kIsText<T>) {
      const std::string_view text(value);
      char* p = Room(key.size() + 4 + JsonTextRoom(text.size()));
      p = PutKey(p, key);
      AdvanceTo(PutJsonText(p, text));
    } else {
      Key(key);
      Value(value);
    }
    return *this;
  }
  JsonWriter& CharField(std::string_view key, char c) {
    char* p = Room(key.size() + 4 + JsonTextRoom(1));
    p = PutKey(p, key);
    AdvanceTo(PutJsonChar(p, c));
    return *this;
  }
  // An element of the array being written.
  template <typename T>
  JsonWriter& Item(const T& value) {
    Separate();
    Value(value);
    return *this;
  }

  JsonWriter& BeginObject(std::string_view key) {
    char* p = PutKey(Room(key.size() + 5), key);
    *p++ = '{';
    AdvanceTo(p);
    first_ = true;
    return *this;
  }
  JsonWriter& BeginObject() {
    Separate();
    return Open('{');
  }
  JsonWriter& EndObject() { return Close('}'); }
  JsonWriter& BeginArray(std::string_view key) {
    Key(key);
    return Open('[');
  }
  JsonWriter& EndArray() { return Close(']'); }

  // True once the output could not be written: the rest would be lost, so feeding can stop.
  bool Failed() const { return out_.Failed(); }

 private:
  // The room of the line being written; more is taken from the buffer only when it runs out.
  char* Room(size_t n) {
    if (static_cast<size_t>(end_ - next_) < n) {
      out_.AdvanceTo(next_);
      next_ = out_.Room(n);
      end_ = out_.End();
    }
    return next_;
  }
  void AdvanceTo(char* p) { next_ = p; }
  void Put(char c) {
    *Room(1) = c;
    ++next_;
  }
  void Raw(std::string_view s) { AdvanceTo(PutBytes(Room(s.size()), s)); }
  // A comma before every key or element but the first of its object or array. One flag serves
  // every depth: after a nested object or array closes, its parent always has a first member.
  void Separate() {
    if (!first_) Put(',');
    first_ = false;
  }
  void Key(std::string_view key) { AdvanceTo(PutKey(Room(key.size() + 4), key)); }
  // Puts the separator and "key": at `p` (room for key.size() + 4 bytes).
  char* PutKey(char* p, std::string_view key) {
    *p = ',';
    p += !first_;
    first_ = false;
    *p++ = '"';
    p = PutBytes(p, key);
    *p++ = '"';
    *p++ = ':';
    return p;
  }
  static char* PutBytes(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
  }
  JsonWriter& Open(char bracket) {
    Put(bracket);
    first_ = true;
    return *this;
  }
  JsonWriter& Close(char bracket) {
    Put(bracket);
    first_ = false;
    return *this;
  }

  template <typename T>
  static constexpr bool kIsNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
  template <typename T>
  static constexpr bool kIsText = std::is_convertible_v<const T&, std::string_view>;

  template <typename T>
  static char* PutNumber(char* p, T v) {
    if constexpr (std::is_floating_point_v<T>)
      return WriteJsonDouble(p, static_cast<double>(v));
    else if constexpr (std::is_signed_v<T>)
      return WriteJsonInteger(p, static_cast<int64_t>(v));
    else
      return WriteJsonUnsigned(p, static_cast<uint64_t>(v));
  }

  template <typename T>
  void Value(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
      Raw(v ? std::string_view("true") : std::string_view("false"));
    } else if constexpr (kIsNumber<T>) {
      AdvanceTo(PutNumber(Room(kMaxJsonNumber), v));
    } else if constexpr (kIsText<T>) {
      const std::string_view text(v);
      AdvanceTo(PutJsonText(Room(JsonTextRoom(text.size())), text));
    } else if constexpr (kIsNumber<std::decay_t<decltype(*std::begin(v))>>) {
      // An array of numbers in one go.
      char* p = Room(2 + std::size(v) * (kMaxJsonNumber + 1));
      *p++ = '[';
      bool first = true;
      for (const auto& element : v) {
        if (!first) *p++ = ',';
        first = false;
        p = PutNumber(p, element);
      }
      *p++ = ']';
      AdvanceTo(p);
      first_ = false;
    } else {
      Open('[');
      for (const auto& element : v) Item(element);
      Close(']');
    }
  }

  OutputBuffer& out_;
  char* next_ = nullptr;  // the output position, from Event to EndEvent
  char* end_ = nullptr;   // the end of the room there
  bool first_ = true;
};
