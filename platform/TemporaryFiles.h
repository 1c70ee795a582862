#pragma once
// The temporary files that a save makes beside the file it replaces (RegularFile.h), and the ones a
// killed program leaves behind.
//
// A save writes <name>.tmp<pid>-<n> (the process number, then a random 64-bit number drawn for that
// save) and renames it over <name>. The random number keeps another user from guessing the names a
// save will try and taking them first in a shared folder. A program killed in between (SIGKILL, a
// power cut) leaves its temporary file for good. A later save beside the same name removes such
// leftovers, and only those that are certainly left over, which all of these must hold for:
//   - the name is exactly <name>.tmp<pid>-<n>: the same <name>, decimal numbers as a save writes them
//     (no sign, no leading zero, pid above 0);
//   - the process <pid> is gone (kill(pid, 0) fails with ESRCH). A process that is there, this one
//     included, may be writing its file right now; so may one whose process number this user may not
//     signal (EPERM);
//   - it is a regular file of the user this program runs as. A link of that name is not followed nor
//     removed, nor is a folder, a pipe, or another user's file: none of them is a save's leftover;
//   - it was last changed more than kLeftoverAge ago. A process number means nothing beyond this
//     computer's own processes: a program in a container (another process-number space) or on
//     another computer sharing the folder saves under numbers that name no process here, or another
//     one. Only the age tells that such a save is over. A save writes a file of at most a megabyte and
//     flushes it: milliseconds on a local disk, seconds on a slow network share, so no save still runs
//     after an hour, while a leftover (a few hundred bytes) may well wait that long for the next save.
//     The age is counted from the file's change time, which its owner cannot set back, against this
//     computer's clock; a change time ahead of that clock (another computer's clock running fast)
//     counts as young, and an hour also covers the clocks of two computers that disagree by minutes.
// A leftover that cannot be removed stays as it was: the save that comes upon it goes on.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// How long after its last change a temporary file of a process that is not there is left over.
inline constexpr std::chrono::hours kLeftoverAge{1};

// The temporary file a save of `path` by process `pid` makes, `n` being the save's random number.
std::string TemporaryNameFor(const std::string& path, pid_t pid, uint64_t n);

// Whether `entry` (a bare file name) has the form of a temporary file of `baseName` (the bare name of
// the saved file); its process number in `pid` when it has.
bool IsTemporaryNameOf(std::string_view entry, std::string_view baseName, pid_t& pid);

// Removes the leftovers of saves of `path` beside it, as above, at the time `now`, of the user `user`
// (a save passes this computer's clock and the user this program runs as); how many were removed.
int RemoveLeftoverTemporaries(const std::string& path, std::chrono::system_clock::time_point now, uid_t user);
