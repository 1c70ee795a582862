#pragma once
// One JSON object per line, keys in the order they are added. Numbers in shortest round-trip form.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class JsonObject;

class JsonArray {
 public:
  JsonArray& add(int64_t v);
  JsonArray& add(double v);
  JsonArray& add(std::string_view v);
  JsonArray& add(const JsonObject& v);
  JsonArray& add(const JsonArray& v);
  template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
  JsonArray& add(T v) {
    return add(static_cast<int64_t>(v));
  }
  JsonArray& add(float v) { return add(static_cast<double>(v)); }
  std::string str() const { return "[" + body_ + "]"; }

 private:
  void sep();
  std::string body_;
};

class JsonObject {
 public:
  JsonObject& add(std::string_view key, int64_t v);
  JsonObject& add(std::string_view key, uint64_t v);
  JsonObject& add(std::string_view key, double v);
  JsonObject& add(std::string_view key, bool v);
  JsonObject& add(std::string_view key, std::string_view v);
  JsonObject& add(std::string_view key, const char* v) { return add(key, std::string_view(v)); }
  JsonObject& add(std::string_view key, const std::string& v) { return add(key, std::string_view(v)); }
  JsonObject& addChar(std::string_view key, char v) { return add(key, std::string_view(&v, 1)); }
  JsonObject& add(std::string_view key, const JsonObject& v);
  JsonObject& add(std::string_view key, const JsonArray& v);
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  JsonObject& add(std::string_view key, T v) {
    if constexpr (std::is_signed_v<T>)
      return add(key, static_cast<int64_t>(v));
    else
      return add(key, static_cast<uint64_t>(v));
  }
  JsonObject& add(std::string_view key, float v) { return add(key, static_cast<double>(v)); }
  std::string str() const { return "{" + body_ + "}"; }

 private:
  void key(std::string_view k);
  std::string body_;
};

std::string JsonString(std::string_view text);
std::string JsonNumber(double v);
