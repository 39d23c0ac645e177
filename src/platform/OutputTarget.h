#pragma once

// What may be written over. An output goes to a regular file or to a name that does not exist
// yet; never onto a device, a folder, a FIFO or a socket, and never onto a file this process
// reads as an input (the plant database, a connection file), whatever name or link leads there.

#include <QString>

namespace r10::platform {

// Registers `path` as an input of this process: from now on an output that is the same file
// (same device and inode, or volume and file index on Windows, so also through links and other
// spellings) is refused. A name that is not an existing file registers nothing. Thread-safe.
void protectFromOutput(const QString& path);

// Throws FileWriteError when `path` may not be written: it exists and is not a regular file, or
// it is a registered input. A missing file is fine (its folder is checked on writing).
void checkOutputTarget(const QString& path);

} // namespace r10::platform
