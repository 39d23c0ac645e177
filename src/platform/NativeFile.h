#pragma once

// The system's file calls that safe writing and the output checks need, behind one interface:
// NativeFilePosix.cpp and NativeFileWindows.cpp, one of which is built. Names are Qt strings;
// each side turns them into the system's own form (bytes on POSIX, UTF-16 on Windows). A call
// that can fail returns the system's reason, empty on success.

#include "platform/FileAccess.h"

#include <QString>

#include <cstdint>
#include <string>

namespace r10::platform::native {

using Error = std::string;

enum class FileKind { Missing, Regular, Folder, Device, Fifo, Socket, Other };

// The same file whatever name or link leads to it.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileStatus {
    FileKind kind = FileKind::Missing;
    FileIdentity identity;
    Error error; // set when the name could not be looked at (other than missing)
};

// What `path` is, links followed.
FileStatus fileStatus(const QString& path);

// The file a name stands for once links are followed; the name itself when it does not exist
// (a dangling link is replaced, like a missing file).
QString resolvedPath(const QString& path);

// Creates `path`, which must not exist yet, open for writing and, for OwnerOnly, readable by
// its owner alone from the first byte. `nameTaken` tells that the name existed already.
Error createNewFile(const QString& path, FileAccess access, int& descriptor, bool& nameTaken);
Error openForReading(const QString& path, int& descriptor);

// Gives the file `path`, open as `descriptor`, the access it keeps once it is renamed to
// `finalPath`: owner only, or for Default what the file there has now (unchanged when there is
// none).
Error applyAccess(const QString& path, int descriptor, const QString& finalPath, FileAccess access);

// Flushes the file's content to the disk.
Error syncFile(int descriptor);
Error closeFile(int descriptor);
void removeFile(const QString& path) noexcept;

// Puts `from` in the place of `to` in one step, replacing it when it exists; once this
// returns, the change is on the disk.
Error replaceFile(const QString& from, const QString& to);

// A name in the system's own form, ending in a zero: bytes on POSIX, UTF-16 on Windows; and
// its removal from a signal handler (it only calls what such a handler may call).
QByteArray systemFileName(const QString& path);
void removeSystemFileName(const char* name) noexcept;

// Runs `cleanup` when the process is asked to end (POSIX: SIGINT, SIGTERM, SIGHUP; Windows: a
// console's Ctrl+C, Ctrl+Break, close, logoff or shutdown), then ends it as the request would
// have. `cleanup` must be safe in a signal handler.
void onTermination(void (*cleanup)());

qint64 currentProcessId();
// False once no process of that id runs (or it cannot be looked at because it is gone).
bool processIsRunning(qint64 id);

} // namespace r10::platform::native
