#pragma once
// Position files: four lines, each ended by CR LF, holding the earth-centred X, Y and Z (metres) and
// the receiver clock drift (Hz) of a warm start, as the user typed them in the command dialog. The
// bytes are kept as they are, with no conversion or check: a text that is no number fails only when
// a command converts it.
//
// A file error stops the operation and raises EInOutError, whose text names the file, the system's
// text for the error ("File not found", "File access denied", "Disk full", or "I/O error %d" with the
// system's error number) and, where that does not already say it, the reason
// ("Cannot save the position file /home/u/site.pos: I/O error 21 (Is a directory)").
#include <array>
#include <functional>
#include <stdexcept>
#include <string>

class EInOutError : public std::runtime_error {
 public:
  EInOutError(int code, const std::string& message) : std::runtime_error(message), ErrorCode(code) {}
  int ErrorCode;
};

// The four texts of a position file, in file order: X, Y, Z, clock drift.
using TPositionTexts = std::array<std::string, 4>;

// The position files' extension, added to a name typed without one.
inline constexpr const char* kPositionFileExt = ".pos";

// The system's text for an error number.
std::string FileErrorText(int error);

// Reads the file's first four lines and hands each to `setLine` (index 0 to 3) as soon as it has been
// read; lines missing from the file are handed over as empty texts, lines after the fourth are not
// read. A line ends at CR LF or at a line feed alone and may be of any length. No file of that name,
// or one that is no regular file, raises before anything is handed over ("File not found"); a read
// error raises once the lines before it have been handed over.
void LoadPositionFile(const std::string& path, const std::function<void(int index, const std::string& text)>& setLine);

// The file a load of the typed name reads: the name as typed when there is such a file, else, for a
// name typed without extension, the name with ".pos" (the name a save of the same typing made).
std::string PositionFileToLoad(const std::string& typed);

// Writes the four texts, each followed by CR LF, as a regular file (ReplaceRegularFile): a failed
// save (disk full, say) leaves the previous file whole, a symbolic link of that name is replaced, and
// a folder, pipe or device of that name is refused ("I/O error 21", "File access denied"), as are
// another user's file and the user's own read-only one ("File access denied (it is read-only)").
void SavePositionFile(const std::string& path, const TPositionTexts& texts);
