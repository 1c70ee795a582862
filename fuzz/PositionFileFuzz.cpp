// Position files of the desktop program's command dialog read from arbitrary bytes: the four lines
// come once each and in order, none holds a line end, and what is read survives a save and a second
// read unchanged.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "desktop/PositionFile.h"

namespace {

const std::string& Folder() {
  static const std::string dir = [] {
    const std::string base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/trelvisor-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    static std::string made = pattern;
    std::atexit([] { std::filesystem::remove_all(made); });
    return pattern;
  }();
  return dir;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

TPositionTexts Load(const std::string& path) {
  TPositionTexts texts;
  int next = 0;
  try {
    LoadPositionFile(path, [&](int index, const std::string& text) {
      if (index != next++) Fail("a line came out of order or twice");
      texts[static_cast<size_t>(index)] = text;
    });
  } catch (const std::exception& e) {
    // The file was just written: any refusal to read it is a fault.
    Fail(e.what());
  }
  if (next != 4) Fail("not all four lines were handed over");
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string first = Folder() + "/typed.pos";
  std::FILE* f = std::fopen(first.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  const TPositionTexts texts = Load(first);
  for (const std::string& t : texts)
    if (t.find('\n') != std::string::npos) Fail("a line holds a line feed");

  const std::string second = Folder() + "/saved.pos";
  SavePositionFile(second, texts);
  if (Load(second) != texts) Fail("the saved file reads back differently");
  return 0;
}
