#pragma once
// The temporary files that a save makes beside the file it replaces (RegularFile.h), and the ones a
// killed program leaves behind.
//
// A save writes <name>.tmp<pid>-<n> (the process number, then a counter of that process's saves) and
// renames it over <name>. A program killed in between (SIGKILL, a power cut) leaves its temporary
// file for good. The next save beside the same name removes such leftovers, and only those that are
// certainly left over:
//   - the name is exactly <name>.tmp<pid>-<n>: the same <name>, decimal numbers as a save writes them
//     (no sign, no leading zero, pid above 0);
//   - the process <pid> is gone (kill(pid, 0) fails with ESRCH). A process that is there, this one
//     included, may be writing its file right now; so may one whose process number this user may not
//     signal (EPERM);
//   - it is a regular file of the user this program runs as. A link of that name is not followed nor
//     removed, nor is a folder, a pipe, or another user's file: none of them is a save's leftover.
// A leftover that cannot be removed stays as it was: the save that comes upon it goes on.
#include <string>
#include <string_view>
#include <sys/types.h>

// The temporary file a save of `path` by process `pid` makes for its `n`-th save.
std::string TemporaryNameFor(const std::string& path, pid_t pid, unsigned n);

// Whether `entry` (a bare file name) has the form of a temporary file of `baseName` (the bare name of
// the saved file); its process number in `pid` when it has.
bool IsTemporaryNameOf(std::string_view entry, std::string_view baseName, pid_t& pid);

// Removes the leftovers of saves of `path` beside it, as above; how many were removed.
int RemoveLeftoverTemporaries(const std::string& path);
