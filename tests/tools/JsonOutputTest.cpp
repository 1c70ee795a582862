// The capture decoder's JSON text: numbers exactly as std::to_chars gives them, texts escaped the
// same whatever their length and wherever the byte to escape lies.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "JsonNumber.h"
#include "JsonWriter.h"
#include "OutputBuffer.h"
#include "common/TempDir.h"

namespace {

std::string ToChars(double v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string Written(double v) {
  char buf[kMaxJsonNumber];
  return std::string(buf, WriteJsonDouble(buf, v));
}

// What the writer puts out for one line, with a small block so that lines cross block writes.
std::string WrittenLine(const std::function<void(JsonWriter&)>& write) {
  testutil::TempDir dir;
  const std::string file = dir / "out";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(fd, 0);
  OutputBuffer buffer(fd, 16);
  JsonWriter w(buffer);
  write(w);
  EXPECT_TRUE(buffer.Flush()) << buffer.Error();
  ::close(fd);
  return testutil::ReadFile(file);
}

TEST(JsonNumber, DoublesAreWrittenAsToCharsWritesThem) {
  const double table[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.5, 1.1, 59.9, 3747.0873, -17518.8938, 0.0001,
                          0.00012, 1e-5, 123.456e-7, 1e4, 1e5, 123456.0, 1e15, 999999999999999.0,
                          1e16, 1e21, 1e22, 1e100, 1e-100, 5e-324, 1.7976931348623157e308,
                          static_cast<double>(0.9f), 4294967295.0, 0.30000000000000004,
                          // Around the limits of the nine-digit fraction: 10^-3, 10^6, 10^-9.
                          0.001, 0.0009999, 0.0010000000000000002, 0.00123, 999999.999999999,
                          999999.9999999999, 999999.5, 1000000.5, 1.000000001, 1.0000000001,
                          9.999999999, 99.5, 100.25, 0.123456789, 0.1234567891, 123456.000001,
                          // Whole numbers written plain, and the first that are not.
                          7.0, 44.0, 100.0, 1000.0, 9000.0, 9999.0, 10000.0, 12000.0, 99999.0, -1000.0};
  for (const double v : table) EXPECT_EQ(Written(v), ToChars(v)) << v;
  EXPECT_EQ(Written(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(Written(-std::numeric_limits<double>::infinity()), "null");

  // Decimals as receivers send them, and doubles of every kind.
  std::mt19937_64 random(20240601);
  const double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};
  for (int i = 0; i < 200000; ++i) {
    const double decimal = static_cast<double>(random() % 100000000000000) / powers[random() % 14];
    const double scaled = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 200) - 150);
    for (const double v : {decimal, -decimal, scaled}) ASSERT_EQ(Written(v), ToChars(v)) << v;
  }
}

TEST(JsonNumber, IntegersAreWrittenInDecimal) {
  char buf[kMaxJsonNumber];
  const auto text = [&buf](char* end) { return std::string(buf, end); };
  EXPECT_EQ(text(WriteJsonUnsigned(buf, 0)), "0");
  EXPECT_EQ(text(WriteJsonUnsigned(buf, 9)), "9");
  EXPECT_EQ(text(WriteJsonUnsigned(buf, 10)), "10");
  EXPECT_EQ(text(WriteJsonUnsigned(buf, 99)), "99");
  EXPECT_EQ(text(WriteJsonUnsigned(buf, 100)), "100");
  EXPECT_EQ(text(WriteJsonUnsigned(buf, UINT64_MAX)), "18446744073709551615");
  EXPECT_EQ(text(WriteJsonInteger(buf, -1)), "-1");
  EXPECT_EQ(text(WriteJsonInteger(buf, INT64_MIN)), "-9223372036854775808");
}

// The writer takes plain text in words and vectors of several lengths: a byte to escape is found in
// any position of a text of any length.
TEST(JsonWriter, TextsAreEscapedWhereverTheByteLies) {
  const struct {
    char byte;
    const char* escaped;
  } bytes[] = {{'\0', "\\u0000"}, {'\x1f', "\\u001f"}, {'"', "\\\""},      {'\\', "\\\\"},
               {'\n', "\\n"},     {'\r', "\\r"},       {'\t', "\\t"},      {'\x7f', "\\u007f"},
               {'\x80', "\\u0080"}, {'\xff', "\\u00ff"}, {' ', " "},       {'~', "~"},
               {'!', "!"},        {'#', "#"},          {'[', "["},         {']', "]"}};
  for (size_t length = 1; length <= 40; ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (const auto& b : bytes) {
        std::string text(length, 'a'), expected(length, 'a');
        text[at] = b.byte;
        expected.replace(at, 1, b.escaped);
        EXPECT_EQ(WrittenLine([&](JsonWriter& w) { w.Event("E").Field("text", text).EndEvent(); }),
                  "{\"event\":\"E\",\"text\":\"" + expected + "\"}\n")
            << "length " << length << ", byte " << int(static_cast<unsigned char>(b.byte)) << " at " << at;
      }
    }
  }
}

// A character field takes a way of its own: every byte value comes out as the one-byte text does.
TEST(JsonWriter, CharactersAreEscapedAsTexts) {
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    EXPECT_EQ(WrittenLine([&](JsonWriter& w) { w.Event("E").CharField("c", ch).EndEvent(); }),
              WrittenLine([&](JsonWriter& w) { w.Event("E").Field("c", std::string(1, ch)).EndEvent(); }))
        << c;
  }
}

// A writer copied for one event takes the output position over and hands it back: lines written
// in turns by the writer and its copies follow each other whole, also where they outgrow the block.
TEST(JsonWriter, CopiesTakeTurnsLineByLine) {
  std::string expected;
  const std::string lines = WrittenLine([&](JsonWriter& w) {
    for (int i = 0; i < 60; ++i) {
      const std::string text(static_cast<size_t>(i), 'x');
      JsonWriter copy = w;
      (i % 3 == 0 ? w : copy).Event("E").Field("n", i).Field("t", text).EndEvent();
      expected += "{\"event\":\"E\",\"n\":" + std::to_string(i) + ",\"t\":\"" + text + "\"}\n";
    }
  });
  EXPECT_EQ(lines, expected);
}

TEST(JsonWriter, NestedObjectsAndArraysAreSeparatedOnce) {
  const std::string line = WrittenLine([](JsonWriter& w) {
    const uint8_t words[2][2] = {{1, 2}, {3, 4}};
    w.Event("E").Field("a", -1).BeginObject("o").Field("x", 0.5).CharField("c", 'N').EndObject();
    w.BeginArray("list");
    w.BeginObject().Field("b", true).EndObject().BeginObject().EndObject();
    w.EndArray().Field("words", words).Field("empty", std::vector<int>{}).EndEvent();
  });
  EXPECT_EQ(line,
            "{\"event\":\"E\",\"a\":-1,\"o\":{\"x\":0.5,\"c\":\"N\"},\"list\":[{\"b\":true},{}],"
            "\"words\":[[1,2],[3,4]],\"empty\":[]}\n");
}

}  // namespace
