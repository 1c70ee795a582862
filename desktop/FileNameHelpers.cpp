/*
 * Splits paths by string search alone; DirectoryLength finds the folder part, which each function
 * keeps out of its search for the extension dot.
 */
#include "desktop/FileNameHelpers.h"

namespace {

// Length of the directory part, separator included.
size_t DirectoryLength(std::string_view path) {
  const size_t slash = path.rfind('/');
  // "a/b.pos" gives 2, "b.pos" gives 0.
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::string ExtractFileBaseName(std::string_view Path) {
  std::string_view name = Path.substr(DirectoryLength(Path));
  // "x.tar.gz" gives "x.tar"; ".pos" gives an empty name.
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

std::string StripFileExt(std::string_view Path) {
  return std::string(Path.substr(0, DirectoryLength(Path))) + ExtractFileBaseName(Path);
}

std::string AddDefaultExt(std::string_view Path, std::string_view Ext) {
  // Any dot in the name counts, a leading one included.
  const bool hasExt = Path.substr(DirectoryLength(Path)).find('.') != std::string_view::npos;
  return hasExt ? std::string(Path) : std::string(Path) + std::string(Ext);
}
