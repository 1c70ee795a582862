#pragma once
// Settings, data and position files are read and written only as regular files.
//
// Reading never blocks and never opens anything but a regular file: a pipe, a device or a folder of
// that name is refused (a pipe would wait for ever for a writer; a device may answer anything).
//
// Writing replaces the whole file at once: the new bytes go to a temporary file beside the name,
// made for this write alone under a name no one can guess (so two programs saving at the same moment
// never share one, and no one can take the names first), which is flushed to the disk and then
// renamed over the name. The name therefore always holds either its old content or the new one,
// never a mix, and a failed write leaves the old file and no temporary file behind. A program killed
// while it saved leaves its temporary file; a later save of that name removes it (TemporaryFiles.h).
//
// No moment of a save lets anyone read or replace more than the old file let them:
//   - The temporary file is made readable and writable by its owner alone, whatever the umask, and is
//     given its final permissions only once it is complete, just before it is renamed: only this user
//     can have opened it before.
//   - A regular file keeps its permission bits, its group and its access list (POSIX ACL): a file
//     shared with a named user or group stays shared with them, and its group keeps its own rights,
//     not the list's mask that the group bits show. A file without a list gets none, whatever
//     default list the folder gives its new files. The list is given before the rename; a save that
//     cannot give it is refused, and the old file stays. When this user may not give the new file
//     the old one's group (not one of theirs), the new file's group has no permissions: it is never
//     read by a group that could not read the old one.
//   - A new file gets 0666 less the umask.
//   - A symbolic link is replaced by the new file: the link goes, and whatever it pointed at is
//     never written (the user's file is saved under the name the user gave, and a link to a device
//     or to someone else's file cannot turn a save into a write there). The new file gets 0666 less
//     the umask, of which the group and others keep only what the file the link pointed at let them
//     do: what the name showed to its owner alone stays theirs alone.
//   - Another user's file or link is refused: the new file would be this user's, so the file would
//     change hands and lose what its owner keeps in it ("it belongs to the user 'root'", FileOwner.h).
//     So is the user's own file without the owner's write permission ("it is read-only"), root's too:
//     the user made it so to keep it. Both with EACCES. The name is looked at again just before the
//     rename, and a name that was free then is only taken while it still is, so a file another user
//     puts there meanwhile is refused too.
//   - A folder, pipe, device or socket of that name is refused: nothing is written.
//
// A new file is made beside the old one: a folder that refuses it refuses the save, even where the
// old file may be written ("cannot create a file in the folder /opt/site: Permission denied").
//
// A save gives the name a file of its own: another name (a hard link) of the old file keeps the old
// content.
//
// A folder of that name gives EISDIR ("Is a directory"); a pipe, device or socket gives EPERM with the
// text "Not a regular file" (the system has no error number of its own for it).
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

// What the file gave.
struct RegularFileRead {
  bool exists = false;  // there is something of that name (a missing file is no error of the file)
  int error = 0;        // the system's error number when it could not be read; 0 when it was read
  std::string reason;   // the system's text for it ("Permission denied", "Not a regular file", ...)
  std::string bytes;    // at most `limit` bytes
  bool whole = false;   // every byte of the file was read (false when it holds more than `limit`)
  uid_t owner = 0;      // the user the file belongs to, when it was opened
};

// Reads at most `limit` bytes of the regular file `path` (a symbolic link is followed).
RegularFileRead ReadRegularFile(const std::string& path, size_t limit);

struct RegularFileWrite {
  enum class Step { Done, Create, Write };
  Step failedAt = Step::Done;  // Create: the name was refused or no temporary file could be made;
                               // Write: writing, flushing or renaming the temporary file failed
  int error = 0;               // the system's error number; 0 when the file was written
  std::string reason;          // the system's text for it ("Is a directory", "Not a regular file",
                               // "it is read-only", "it belongs to the user 'root'", "cannot create a
                               // file in the folder /opt/site: Permission denied", ...)
  bool ok() const { return error == 0; }
};

// Replaces the file `path` with `bytes` as described above.
RegularFileWrite ReplaceRegularFile(const std::string& path, std::string_view bytes);
