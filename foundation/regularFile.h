// Reading a file the program was given by name or keeps (fonts, the layout file, models, materials,
// textures, the viewer's state, shaders): never blocking, only a regular file, never more than a stated
// size. Any thread; it keeps no state.
#pragma once

#include <cstddef>
#include <string>

enum class FileRead
{
    Read,    // `contents` holds the whole file
    Missing, // nothing by that name (or a folder on the way is missing): many callers say nothing then
    Refused, // there is something, but it is not read: `reason` says why
};

// Reads the whole of `path` into `contents` when it names a regular file (symbolic links followed) of at
// most `maxBytes` bytes. Anything else is neither opened for long nor waited for: a FIFO, a device, a
// folder, a link loop, a file larger than `maxBytes` (checked before anything is read, and again while
// reading, in case it grows). On Missing and Refused `contents` is empty and `reason` holds a short
// lower-case phrase ("not a regular file", "larger than 1048576 bytes", "cannot be read: Permission
// denied"), meant to follow the file's name and ": " in the caller's own line.
FileRead readRegularFile(const std::string& path, std::size_t maxBytes, std::string& contents,
                         std::string& reason);
