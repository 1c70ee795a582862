/*
 * Builds JSON as std::string values. JsonString quotes and escapes a text, and JsonNumber prints a
 * double. JsonArray and JsonObject append members to their body_ text, putting a comma before each
 * member once the body is non-empty, and take nested values in through their str() text.
 */
#include "JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          // Bytes outside printable ASCII are shown as their Latin-1 code point.
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string JsonNumber(double v) {
  // JSON has no form for NaN or infinity, so those become null. Otherwise to_chars gives the
  // shortest round-trip text, which fits in 64 bytes.
  if (!std::isfinite(v)) return "null";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

void JsonArray::sep() {
  // The first element finds body_ empty and gets no comma, and each later element gets one in
  // front of it.
  if (!body_.empty()) body_ += ',';
}
JsonArray& JsonArray::add(int64_t v) {
  sep();
  body_ += std::to_string(v);
  return *this;
}
JsonArray& JsonArray::add(double v) {
  sep();
  body_ += JsonNumber(v);
  return *this;
}
JsonArray& JsonArray::add(std::string_view v) {
  sep();
  body_ += JsonString(v);
  return *this;
}
JsonArray& JsonArray::add(const JsonObject& v) {
  sep();
  body_ += v.str();
  return *this;
}
JsonArray& JsonArray::add(const JsonArray& v) {
  sep();
  body_ += v.str();
  return *this;
}

// Writes the separator, the escaped key and the colon in that order, and the caller appends the
// value right after: add("a",1) then add("b",true) give "a":1,"b":true.
void JsonObject::key(std::string_view k) {
  if (!body_.empty()) body_ += ',';
  body_ += JsonString(k);
  body_ += ':';
}
JsonObject& JsonObject::add(std::string_view k, int64_t v) {
  key(k);
  body_ += std::to_string(v);
  return *this;
}
JsonObject& JsonObject::add(std::string_view k, uint64_t v) {
  key(k);
  body_ += std::to_string(v);
  return *this;
}
JsonObject& JsonObject::add(std::string_view k, double v) {
  key(k);
  body_ += JsonNumber(v);
  return *this;
}
JsonObject& JsonObject::add(std::string_view k, bool v) {
  key(k);
  body_ += v ? "true" : "false";
  return *this;
}
JsonObject& JsonObject::add(std::string_view k, std::string_view v) {
  key(k);
  body_ += JsonString(v);
  return *this;
}
JsonObject& JsonObject::add(std::string_view k, const JsonObject& v) {
  key(k);
  body_ += v.str();
  return *this;
}
JsonObject& JsonObject::add(std::string_view k, const JsonArray& v) {
  key(k);
  body_ += v.str();
  return *this;
}
