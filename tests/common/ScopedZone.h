#pragma once
// Runs a test in another time zone: sets TZ (a rule such as "<+08>-8" or a zone name such as
// "Australia/Sydney") and puts the previous TZ back at the end of the scope. A named zone whose data
// is not installed would silently read as UTC, so that fails the test with the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace testutil {

class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    const std::string name(zone);
    if (name.find('/') != std::string::npos) {
      const char* dir = std::getenv("TZDIR");
      const std::filesystem::path file = std::filesystem::path(dir ? dir : "/usr/share/zoneinfo") / name;
      EXPECT_TRUE(std::filesystem::exists(file)) << "no zone data for " << name << " (" << file.string()
                                                 << "); install the Debian package tzdata";
    }
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace testutil
