// Writing a file the program keeps (the layout file, the viewer's state) so that it is replaced whole or not
// at all, and setting aside a file the program found unusable so that its next save does not destroy it.
// Any thread; nothing here keeps state, except the step hook that tests set.
#pragma once

#include <string>

// Replaces `path` with exactly `contents`. The bytes go to a new file beside it (same folder, created
// exclusively, never waited on), are written whole and made durable, and only then is that file renamed
// over `path`, and the folder made durable too: a kill or a power cut at any moment leaves the old file or
// the new one, never an empty or a cut one. When any step fails (a full disk, a read-only folder) the new
// file is removed, `path` is left as it was and `reason` holds a short lower-case phrase ("cannot be
// opened: Read-only file system", "cannot be written: No space left on device", "not a regular file"),
// meant to follow the file's name in the caller's own line.
//
// What stands at `path`: a regular file or nothing is replaced; a symbolic link is replaced by a regular
// file (the link itself, not its target, which is left as it was: a dangling link does not make a file
// appear elsewhere); anything else (a folder, a FIFO, a device) is refused as "not a regular file". A
// regular file's permission bits carry over to the new one.
bool replaceFileWhole(const std::string& path, const std::string& contents, std::string& reason);

// Renames `path` to "<path>.refused", unless that name is taken (an earlier refused file stays as it
// was): true with `keptAs` set to the new name, or false with `reason` saying why.
bool setFileAside(const std::string& path, std::string& keptAs, std::string& reason);

// For tests only: the steps of replaceFileWhole, and a hook called before each of them. The hook may end
// the process there (as a kill would) or return an errno value that makes the step fail as the system
// would; 0 lets the step run. The program never sets it.
enum class WholeFileStep
{
    Create,          // the new file beside the final one
    WriteSecondHalf, // after the first half of the bytes went out
    Sync,            // the new file's bytes to the disk
    Rename,          // the new file over the final one
    SyncFolder,      // the rename to the disk
};
using WholeFileStepHook = int (*)(WholeFileStep step);
void setWholeFileStepHook(WholeFileStepHook hook);
