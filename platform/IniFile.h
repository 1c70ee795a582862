#pragma once
// Our initialisation file: text lines of "[Section]" headers and "Key=Value" entries, the format the
// desktop program keeps its settings in.
//
// Reading is tolerant. The file is read once, when the object is made; a missing, unreadable, empty,
// truncated or damaged file gives an empty or partial document, and every value that cannot be found
// or converted reads as the default the caller passes. One bad line never hides the others. Only a
// regular file is read (a pipe, device or folder of that name counts as unreadable), and reading
// never blocks.
//   - Section and key names compare without regard to case ("trelvisor" finds [Trelvisor]).
//   - Blanks around names and values are ignored; a value runs to the line end ("=" inside is kept).
//   - Lines may end in CR LF, LF or CR. Lines that are neither a header nor an entry (comments,
//     garbage) are kept as they are and written back unchanged.
//   - The first of two equal keys in a section wins, and so does the first of two equal sections.
//   - Only the first kMaxFileSize bytes are read; a settings file is a few hundred bytes.
//
// Writing changes the document in memory; UpdateFile() writes the whole document to the file at once
// (ReplaceRegularFile: a temporary file beside it, then renamed over it), so the file on disk is
// always either the old one or the new one, never a mix. Entries and lines of the old file that were
// not changed are kept; new keys go at the end of their section, new sections at the end. Lines are
// written with CR LF ends. A file that is there but was not read whole (unreadable, not a regular
// file, or larger than kMaxFileSize) is never written: the document would hold less than the file.
// Nor is another user's file, read whole or not: writing replaces the file, and the new one would
// belong to this user, so a shared file would change hands and lose what its owner keeps in it
// (FileOwner.h).
//
// Not thread-safe: one object belongs to one thread at a time.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A settings file that could not be written. what() reads "Unable to write to <file>" followed by
// the reason in parentheses, for example "(Permission denied)".
class EIniFileError : public std::runtime_error {
 public:
  EIniFileError(const std::string& fileName, const std::string& reason);
  const std::string& fileName() const { return fileName_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string fileName_;
  std::string reason_;
};

class IniFile {
 public:
  static constexpr size_t kMaxFileSize = 1 << 20;

  // Reads `fileName` (when it exists and can be read). Never throws for a bad or missing file.
  explicit IniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  enum class ReadState {
    Read,        // read whole
    Missing,     // no file of that name: the normal first start
    Unreadable,  // there, but it could not be read (permissions, not a regular file, a read error)
    Truncated,   // larger than kMaxFileSize: only its first kMaxFileSize bytes were read
    OtherOwner,  // read whole, but it belongs to another user: it is not written
  };
  ReadState State() const { return state_; }

  // Why the file could not be read ("No such file or directory", "Permission denied", "Not a regular
  // file", "File too large" when truncated) or written ("it belongs to the user 'root'"); empty when
  // it was read and may be written.
  const std::string& ReadError() const { return readError_; }

  // The value of `key` in `section`, blanks around it removed; `def` when the section or key is
  // missing. An entry that is present with an empty value reads as "" (not as the default).
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;

  // The value as a 32-bit integer: decimal with an optional sign, or hexadecimal after "$" or "0x".
  // `def` when the entry is missing, empty, not a number or out of range.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  // Section names in file order, and the keys of one section in file order (first spelling kept).
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  // Sets the entry, creating the section or key when missing. A value holding a line break is cut at
  // it: the file holds one entry per line, and a break would turn the rest into other entries.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);

  // Writes the document to FileName(), replacing the file atomically; the file's permissions are
  // kept (a new file gets 0666 less the umask). A symbolic link of that name is replaced by the file;
  // what it pointed at is left alone. Throws EIniFileError with the reason when the file cannot be
  // written, was not read whole or belongs to another user (State() Unreadable, Truncated or
  // OtherOwner, or another user's or a read-only file found when writing: ReplaceRegularFile); the
  // old file is then left as it was and no temporary file remains.
  void UpdateFile() const;

 private:
  struct Line {
    std::string text;      // the line as read or as built, without its line end
    bool isEntry = false;  // "key=value"
    std::string key;       // trimmed, for entries
    std::string value;     // trimmed, for entries
  };
  struct Section {
    std::string name;         // empty for lines before the first header
    std::string header;       // the header line as read
    std::vector<Line> lines;  // lines after the header
  };

  void Parse(std::string_view text);
  const Section* FindSection(std::string_view name) const;
  Section* FindSection(std::string_view name);
  static const Line* FindEntry(const Section& section, std::string_view key);
  std::string Serialise() const;

  std::string fileName_;
  ReadState state_ = ReadState::Read;
  std::string readError_;
  std::vector<Section> sections_;
};
