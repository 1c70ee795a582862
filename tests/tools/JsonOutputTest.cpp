// The capture decoder's JSON text: numbers in shortest round-trip form, texts escaped, lines whole.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "JsonNumber.h"
#include "JsonWriter.h"
#include "OutputBuffer.h"
#include "common/TempDir.h"

namespace {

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

// Shortest round trip: as few digits as read back to the same double; no number for what JSON has
// none for.
TEST(JsonNumber, DoublesAreWrittenInShortestRoundTripForm) {
  const struct {
    double value;
    const char* text;
  } table[] = {{0.0, "0"},
               {-0.0, "-0"},
               {1.0, "1"},
               {0.1, "0.1"},
               {-17518.8938, "-17518.8938"},
               {static_cast<double>(0.9f), "0.8999999761581421"},
               {0.30000000000000004, "0.30000000000000004"},
               {1e21, "1e+21"},
               {5e-324, "5e-324"},
               {std::numeric_limits<double>::quiet_NaN(), "null"},
               {-std::numeric_limits<double>::infinity(), "null"}};
  for (const auto& row : table) EXPECT_EQ(Written(row.value), row.text) << row.text;
}

TEST(JsonNumber, IntegersAreWrittenInDecimal) {
  char buf[kMaxJsonNumber];
  const auto text = [&buf](char* end) { return std::string(buf, end); };
  EXPECT_EQ(text(WriteJsonUnsigned(buf, 0)), "0");
  EXPECT_EQ(text(WriteJsonUnsigned(buf, 100)), "100");
  EXPECT_EQ(text(WriteJsonUnsigned(buf, UINT64_MAX)), "18446744073709551615");
  EXPECT_EQ(text(WriteJsonInteger(buf, -1)), "-1");
  EXPECT_EQ(text(WriteJsonInteger(buf, INT64_MIN)), "-9223372036854775808");
}

// Every byte that JSON cannot carry as it is comes out escaped, in a text and as a character.
TEST(JsonWriter, TextsAndCharactersAreEscaped) {
  const struct {
    char byte;
    const char* escaped;
  } bytes[] = {{'\0', "\\u0000"}, {'\x1f', "\\u001f"}, {'"', "\\\""},      {'\\', "\\\\"},
               {'\n', "\\n"},     {'\r', "\\r"},       {'\t', "\\t"},      {'\x7f', "\\u007f"},
               {'\x80', "\\u0080"}, {'\xff', "\\u00ff"}, {' ', " "},       {'~', "~"}};
  for (const auto& b : bytes) {
    const std::string escaped = b.escaped;
    EXPECT_EQ(WrittenLine([&](JsonWriter& w) { w.Event("E").Field("text", "a" + std::string(1, b.byte) + "b").EndEvent(); }),
              "{\"event\":\"E\",\"text\":\"a" + escaped + "b\"}\n")
        << int(static_cast<unsigned char>(b.byte));
    EXPECT_EQ(WrittenLine([&](JsonWriter& w) { w.Event("E").CharField("c", b.byte).EndEvent(); }),
              "{\"event\":\"E\",\"c\":\"" + escaped + "\"}\n")
        << int(static_cast<unsigned char>(b.byte));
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
