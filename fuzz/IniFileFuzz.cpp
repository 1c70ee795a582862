// The settings file reader on arbitrary file contents, followed by the program's own write of its
// values (arbitrary texts) and a fresh read: what was saved must read back exactly as the document
// held it, every other section and entry of the old file included.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace {

// Sections and keys as the desktop program writes them.
struct Entry {
  const char* section;
  const char* key;
};
constexpr std::array<Entry, 8> kEntries = {{{"Trelvisor", "Port"},
                                            {"Trelvisor", "BaudRate"},
                                            {"Trelvisor", "Protocol"},
                                            {"NMEA", "GGA"},
                                            {"NMEA", "RATE1"},
                                            {"NMEA", "USER10"},
                                            {"nmea", "gsv"},
                                            {"Other", "Key"}}};

// A private folder for this process, on a memory file system when there is one.
const std::string& FileName() {
  static const std::string name = [] {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/trelvisor-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    static std::string dir = pattern;
    std::atexit([] { std::filesystem::remove_all(dir); });
    return pattern + "/Trelvisor.INI";
  }();
  return name;
}

void WriteRaw(const std::string& name, const std::string& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Everything a reader can see of a document.
std::string Snapshot(const IniFile& ini) {
  std::string out;
  for (const std::string& section : ini.Sections()) {
    out += "[" + section + "]\n";
    for (const std::string& key : ini.Keys(section)) {
      out += key + "=" + ini.ReadString(section, key, "<missing>") + " / " +
             std::to_string(ini.ReadInteger(section, key, -77)) + "\n";
    }
  }
  for (const Entry& e : kEntries) out += ini.ReadString(e.section, e.key, "<default>") + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider provider(data, size);
  const std::string content = provider.ConsumeRandomLengthString(8192);
  const std::string& name = FileName();
  WriteRaw(name, content);

  IniFile ini(name);
  Snapshot(ini);
  while (provider.remaining_bytes() > 0) {
    const Entry& e = kEntries[provider.ConsumeIntegralInRange<size_t>(0, kEntries.size() - 1)];
    const std::string value = provider.ConsumeRandomLengthString(64);
    if (provider.ConsumeBool())
      ini.WriteInteger(e.section, e.key, provider.ConsumeIntegral<int32_t>());
    else
      ini.WriteString(e.section, e.key, value);
  }
  const std::string before = Snapshot(ini);
  try {
    ini.UpdateFile();
  } catch (const EIniFileError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    std::abort();
  }
  const std::string after = Snapshot(IniFile(name));
  if (before != after) {
    std::fprintf(stderr, "The saved file reads back differently.\n--- saved:\n%s--- read back:\n%s",
                 before.c_str(), after.c_str());
    std::abort();
  }
  return 0;
}
