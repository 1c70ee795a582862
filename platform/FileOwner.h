#pragma once
// Settings files of another user (an administrator's, in a shared program folder) are read and used,
// but never written: writing replaces the file, and the new one would belong to this user, so the
// file would change hands and lose what its owner keeps in it. Both programs decide it, and say so
// once at start, with these.
#include <sys/types.h>

#include <string>

// "" when `owner` is the user this program runs as (its effective user); else why the file is not
// this program's to write: "it belongs to the user 'root'" ("the user number 1234" when the system
// knows no name for it).
std::string OtherOwnerReason(uid_t owner);

// Whether a settings file read from `readPath`, whose owner gave `otherOwnerReason`, is to be left as
// it is: only when it is another user's and the very file the program would write. Settings shipped
// beside an installed program are read while the user has none of their own, and the user's own
// file is then written elsewhere.
bool KeepsOtherUsersFile(const std::string& otherOwnerReason, const std::string& readPath,
                         const std::string& writePath);

// What is said at start about such a file: "<file> was read, but it belongs to the user 'root'."
// and kKeptFileNote.
std::string OtherUsersFileMessage(const std::string& fileName, const std::string& otherOwnerReason);

// The end of every start-up message about a settings file that will not be written.
inline constexpr const char* kKeptFileNote = "\nThe file is left as it is: the settings of this run will not be saved.";
