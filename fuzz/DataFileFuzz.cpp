// The handheld settings record ("Trelvisor.dat") read from arbitrary bytes: whatever the file holds,
// the record read must be usable (no rate of 0, rate texts the pages accept, a port text that fits),
// must survive its own save unchanged, and must read back the same from the file it was saved to.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "handheld/core/DataFile.h"

namespace {

using handheld::SettingsRecord;

const std::string& FileName() {
  static const std::string name = [] {
    const std::string base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/trelvisor-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    static std::string dir = pattern;
    std::atexit([] { std::filesystem::remove_all(dir); });
    return pattern + "/" + handheld::kDataFileName;
  }();
  return name;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SettingsRecord r = handheld::DecodeSettings(data, size);
  if (r.BaudRate <= 0 || r.SirfBaudRate <= 0 || r.NmeaBaudRate <= 0) Fail("a rate of 0 or below was read");
  for (const std::string& rate : r.MsgRates)
    if (!handheld::IsRateText(rate)) Fail("a message rate the pages refuse was read");
  if (r.Port.empty() || handheld::ToUtf16(r.Port).size() > handheld::kPortTextMax) Fail("an unusable port text was read");

  const auto bytes = handheld::EncodeSettings(r);
  if (!(handheld::DecodeSettings(bytes.data(), bytes.size()) == r)) Fail("the record changed through its own save");

  std::string error;
  if (!handheld::WriteDataFile(FileName(), r, error)) Fail(error.c_str());
  const handheld::DataFileRead back = handheld::ReadDataFile(FileName());
  if (!back.existed || !back.error.empty() || !(back.record == r)) Fail("the saved file reads back differently");
  return 0;
}
