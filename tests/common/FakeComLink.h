#pragma once
// A port for protocol tests: records every write as one entry, can be closed, can be told to fail.
#include "serial/ComLink.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testutil {

class FakeComLink : public TComLink {
 public:
  bool connected = true;
  // When set, each write calls it first; it may throw to simulate a failing port.
  std::function<void()> failWith;
  std::vector<std::vector<uint8_t>> writes;

  bool Connected() const override { return connected; }
  int WriteBuffer(const void* Buffer, int Count) override {
    if (failWith) failWith();
    auto p = static_cast<const uint8_t*>(Buffer);
    writes.emplace_back(p, p + Count);
    return Count;
  }
  int WriteText(const std::string& Str) override {
    return WriteBuffer(Str.data(), static_cast<int>(Str.size()));
  }
  // Everything written, in order, as one block.
  std::vector<uint8_t> All() const {
    std::vector<uint8_t> all;
    for (const auto& w : writes) all.insert(all.end(), w.begin(), w.end());
    return all;
  }
};

}  // namespace testutil
