#pragma once
// Taking a path apart without touching the file system. The directory part runs up to and including
// the last "/"; the extension of the file name starts at its last "." (a name without one has no
// extension). Only "/" separates folders here: ":" and "\" are ordinary file-name characters on Linux.
#include <string>
#include <string_view>

// The file name of Path without its directory and without its extension.
std::string ExtractFileBaseName(std::string_view Path);

// Path without its extension, directory kept (the callers append ".INI" or ".pos").
std::string StripFileExt(std::string_view Path);

// Path with `Ext` (".pos") appended when its file name has no extension; a name that has one is
// kept as typed.
std::string AddDefaultExt(std::string_view Path, std::string_view Ext);
