/*
 * Holds a settings file as a list of sections. Each section keeps every line as it was read, plus
 * the key and value of entry lines, so lines that are not changed are written back exactly.
 * Section 0 holds the lines before the first header and is never found by name. The constructor
 * reads the file once and records whether it may be written. Reads search sections and then
 * entries from the front, so the first match wins. Writes edit or insert lines in memory.
 * UpdateFile serialises the document and replaces the file only when the read state allows it.
 */
#include "platform/IniFile.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <vector>

#include "platform/FileOwner.h"
#include "platform/RegularFile.h"

namespace {

constexpr std::string_view kBlanks = " \t";

// Only spaces and tabs count as blanks; an empty or all-blank input gives an empty view.
std::string_view Trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// Folds only ASCII A to Z; every other byte, including UTF-8 bytes, must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    const unsigned char lx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
    const unsigned char ly = (y >= 'A' && y <= 'Z') ? y + 32 : y;
    if (lx != ly) return false;
  }
  return true;
}

// Cuts at the first CR or LF, so "5\r\nX=1" gives "5".
std::string_view FirstLine(std::string_view s) {
  const size_t brk = s.find_first_of("\r\n");
  return brk == std::string_view::npos ? s : s.substr(0, brk);
}

}  // namespace

EIniFileError::EIniFileError(const std::string& fileName, const std::string& reason)
    : std::runtime_error("Unable to write to " + fileName + (reason.empty() ? "" : " (" + reason + ")")),
      fileName_(fileName),
      reason_(reason) {}

// The checks run in order: a partial read becomes Truncated, with the EFBIG text replacing the
// read's own reason; an error becomes Missing or Unreadable; only a whole read is checked for its
// owner. Parse runs in every case, so a truncated file still yields the settings in its first
// bytes.
IniFile::IniFile(std::string fileName) : fileName_(std::move(fileName)) {
  const RegularFileRead read = ReadRegularFile(fileName_, kMaxFileSize);
  readError_ = read.reason;
  if (read.error == 0 && !read.whole) {
    state_ = ReadState::Truncated;
    readError_ = std::strerror(EFBIG);
  } else if (read.error != 0) {
    state_ = read.exists ? ReadState::Unreadable : ReadState::Missing;
  } else if (std::string other = OtherOwnerReason(read.owner); !other.empty()) {
    state_ = ReadState::OtherOwner;
    readError_ = std::move(other);
  }
  Parse(read.bytes);
}

void IniFile::Parse(std::string_view text) {
  sections_.clear();
  sections_.push_back(Section{});  // lines before the first header
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(pos, end - pos);
    pos = end;
    // CR LF counts as one line end and a lone CR or LF as one each, so "a\r\rb" has an empty line
    // between a and b.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;

    const std::string_view t = Trim(raw);
    // A "[" with no "]" is not a header; it falls through and is kept as a plain line of the
    // current section.
    if (!t.empty() && t.front() == '[') {
      const size_t close = t.find(']');
      if (close != std::string_view::npos) {
        Section s;
        s.name = std::string(Trim(t.substr(1, close - 1)));
        s.header = std::string(raw);
        sections_.push_back(std::move(s));
        continue;
      }
    }
    Line line;
    line.text = std::string(raw);
    const size_t eq = t.find('=');
    // After trimming, a line starting with ";" or "#" is a comment, and "=x" with an empty key
    // stays plain text.
    if (!t.empty() && t.front() != ';' && t.front() != '#' && eq != std::string_view::npos &&
        !Trim(t.substr(0, eq)).empty()) {
      line.isEntry = true;
      line.key = std::string(Trim(t.substr(0, eq)));
      line.value = std::string(Trim(t.substr(eq + 1)));
    }
    sections_.back().lines.push_back(std::move(line));
  }
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  // Starting at 1 skips the headless section, whose empty name would otherwise match an empty
  // search name.
  for (size_t i = 1; i < sections_.size(); ++i) {
    if (SameName(sections_[i].name, name)) return &sections_[i];
  }
  return nullptr;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  // The const search does the work; the cast only removes the const this overload added itself.
  return const_cast<Section*>(static_cast<const IniFile*>(this)->FindSection(name));
}

const IniFile::Line* IniFile::FindEntry(const Section& section, std::string_view key) {
  for (const Line& l : section.lines) {
    if (l.isEntry && SameName(l.key, key)) return &l;
  }
  return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const Section* s = FindSection(section);
  const Line* l = s ? FindEntry(*s, key) : nullptr;
  return l ? l->value : std::string(def);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const {
  const Section* s = FindSection(section);
  const Line* l = s ? FindEntry(*s, key) : nullptr;
  if (!l || l->value.empty()) return def;
  std::string_view v = l->value;
  bool negative = false;
  if (!v.empty() && (v.front() == '-' || v.front() == '+')) {
    negative = v.front() == '-';
    v.remove_prefix(1);
  }
  int base = 10;
  // "$FFFFFFFF" reads as 4294967295, which becomes -1 as a 32-bit bit pattern; "-$10" gives -16.
  if (!v.empty() && v.front() == '$') {
    base = 16;
    v.remove_prefix(1);
  } else if (v.size() > 1 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    base = 16;
    v.remove_prefix(2);
  }
  // "0x" alone, or a second sign as in "--5", reads as the default.
  if (v.empty() || v.front() == '-' || v.front() == '+') return def;
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), magnitude, base);
  // Trailing text such as "12abc" also reads as the default.
  if (ec != std::errc() || end != v.data() + v.size()) return def;
  if (base == 16) {
    // Hexadecimal is a bit pattern: up to eight digits, read as a 32-bit two's complement number.
    if (magnitude > 0xFFFFFFFFull) return def;
    const int64_t value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    return static_cast<int32_t>(negative ? -value : value);
  }
  if (negative) {
    // A magnitude of INT32_MAX + 1 is allowed here, so "-2147483648" is read.
    if (magnitude > static_cast<uint64_t>(INT32_MAX) + 1) return def;
    return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
  }
  if (magnitude > static_cast<uint64_t>(INT32_MAX)) return def;
  return static_cast<int32_t>(magnitude);
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  return s && FindEntry(*s, key);
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  for (size_t i = 1; i < sections_.size(); ++i) {
    bool seen = false;
    // Names that differ only in case are listed once, with the first spelling.
    for (const std::string& n : names) seen = seen || SameName(n, sections_[i].name);
    if (!seen) names.push_back(sections_[i].name);
  }
  return names;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  const Section* s = FindSection(section);
  if (!s) return keys;
  for (const Line& l : s->lines) {
    if (!l.isEntry) continue;
    bool seen = false;
    for (const std::string& k : keys) seen = seen || SameName(k, l.key);
    if (!seen) keys.push_back(l.key);
  }
  return keys;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // The key and value are cut at their first line break and trimmed; the section name is treated
  // the same way only when a new section is made.
  const std::string_view v = Trim(FirstLine(value));
  const std::string_view k = Trim(FirstLine(key));
  Section* s = FindSection(section);
  if (!s) {
    Section fresh;
    fresh.name = std::string(Trim(FirstLine(section)));
    fresh.header = "[" + fresh.name + "]";
    sections_.push_back(std::move(fresh));
    s = &sections_.back();
  }
  for (Line& l : s->lines) {
    // A key that matches without regard to case keeps its stored spelling, and its line is rebuilt
    // as key=value, so the old spacing is lost.
    if (l.isEntry && SameName(l.key, k)) {
      l.value = std::string(v);
      l.text = l.key + "=" + l.value;
      return;
    }
  }
  Line line;
  line.isEntry = true;
  line.key = std::string(k);
  line.value = std::string(v);
  line.text = line.key + "=" + line.value;
  // New keys go after the last entry, before any blank or comment lines that close the section.
  size_t at = s->lines.size();
  while (at > 0 && !s->lines[at - 1].isEntry && Trim(s->lines[at - 1].text).empty()) --at;
  // With lines [a=1, "", ""], at is 1 and the new entry goes between "a=1" and the blank lines.
  s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  // 16 bytes hold the longest int32, "-2147483648" (11 characters), so to_chars cannot fail here.
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  WriteString(section, key, std::string_view(digits, static_cast<size_t>(end - digits)));
}

// The headless section has no header line. Every line, including the last, ends in CR LF, and an
// empty document gives "".
std::string IniFile::Serialise() const {
  std::string out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    if (i > 0) {
      out += s.header;
      out += "\r\n";
    }
    for (const Line& l : s.lines) {
      out += l.text;
      out += "\r\n";
    }
  }
  return out;
}

void IniFile::UpdateFile() const {
  // What was not read cannot be written back: the document would replace the file with less.
  if (state_ == ReadState::Unreadable || state_ == ReadState::Truncated || state_ == ReadState::OtherOwner) {
    throw EIniFileError(fileName_, readError_);
  }
  const RegularFileWrite written = ReplaceRegularFile(fileName_, Serialise());
  if (!written.ok()) throw EIniFileError(fileName_, written.reason);
}
