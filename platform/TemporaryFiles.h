#pragma once
// The temporary files that a save makes beside the file it replaces (RegularFile.h), and the ones a
// killed program leaves behind.
//
// A save writes <name>.tmp<pid>-<n> (the process number, then a random 64-bit number drawn for that
// save) and renames it over <name>. The random number keeps another user from guessing the names a
// save will try and taking them first in a shared folder.
//
// Every name the folder takes must save, so the temporary name must fit the folder's limit on a name
// (255 bytes on most file systems) too. A <name> so long that <name>.tmp<pid>-<n> might not fit
// (kLongestMark bytes are kept free for .tmp<pid>-<n>) is shortened, for the temporary name alone, to
// <start>~<hash>: as much of its start as fits, cut between two characters (UTF-8), then "~" and 16
// hexadecimal digits of a hash of the whole <name>. The hash ties the temporary name to that <name>,
// and not to another long name that starts alike. A name that always fits keeps the form above.
//
// A program killed in between (SIGKILL, a power cut) leaves its temporary file for good. A later save
// beside the same name removes such leftovers, and only those that are certainly left over, which
// all of these must hold for:
//   - the name is exactly <name>.tmp<pid>-<n>, or <start>~<hash>.tmp<pid>-<n> for a long <name>: the
//     same <name> (or the start and hash of it that a save writes), decimal numbers as a save writes
//     them (no sign, no leading zero, pid above 0). A long <name> of the first form is found too:
//     earlier saves wrote it whenever it happened to fit;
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
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How long after its last change a temporary file of a process that is not there is left over.
inline constexpr std::chrono::hours kLeftoverAge{1};

// The room kept for ".tmp<pid>-<n>" at the end of a temporary name: the widest process number, the
// widest 64-bit number.
inline constexpr size_t kLongestMark = 4 + 10 + 1 + 20;

// The longest bare name that the folder `folder` takes (255 where it does not say).
size_t NameLimitOf(const std::string& folder);

// The temporary file a save of `path` by process `pid` makes, `n` being the save's random number,
// in a folder that takes names of up to `nameLimit` bytes.
std::string TemporaryNameFor(const std::string& path, pid_t pid, uint64_t n, size_t nameLimit);

// Whether `entry` (a bare file name) has the form of a temporary file of `baseName` (the bare name of
// the saved file) in a folder that takes names of up to `nameLimit` bytes; its process number in
// `pid` when it has.
bool IsTemporaryNameOf(std::string_view entry, std::string_view baseName, size_t nameLimit, pid_t& pid);

// Removes the leftovers of saves of `path` beside it, as above, at the time `now`, of the user `user`
// (a save passes this computer's clock and the user this program runs as); how many were removed.
int RemoveLeftoverTemporaries(const std::string& path, std::chrono::system_clock::time_point now, uid_t user);
