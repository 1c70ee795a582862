#pragma once
// A clock setter for tests: records every time it is asked to set and answers with a chosen refusal.
#include <optional>
#include <string>
#include <vector>

#include "platform/SystemClock.h"

namespace testutil {

class FakeClockSetter : public ClockSetter {
 public:
  std::optional<std::string> SetUtc(UtcMilliseconds utc) override {
    requests.push_back(utc);
    return refusal;
  }
  std::vector<UtcMilliseconds> requests;
  std::optional<std::string> refusal;  // set it to make every request fail with this text
};

}  // namespace testutil
