#pragma once

// The server's answers for what the storage engine reports about the file itself or about the
// session's limits: a damaged file, one held by another writer, one that cannot be read, a
// statement stopped by its work budget, a value or statement too long. Each says what happened
// and what to do; none quotes the engine's internals. The session's logon, the server's own SQL
// (internalError) and the driver's statements all answer through engineFailure.

#include "plantdb/ServerSession.h"

#include <cstdint>
#include <optional>

namespace r10::plantdb {

// How long a session waits for another program's write to end before answering "busy".
inline constexpr int kBusyWaitMilliseconds = 5000;

// ORA-01578: the file's structure is damaged.
ServerError damagedFile();
// ORA-01578 naming the page (from 1) that failed its checksum.
ServerError damagedPage(std::uint32_t page);
// ORA-01578: the file ends before its last page does (FileLength.h).
ServerError truncatedFile();
// ORA-00054: another program holds the file for writing beyond the busy wait.
ServerError busyFile();
// ORA-27041: the file exists but cannot be opened (permissions).
ServerError unopenableFile();
// ORA-01115: reading the file failed.
ServerError unreadableFile();

// The answer for an engine result code (primary or extended) and the engine's message, for the
// codes above and the limits of ResourceLimits.h; nullopt for every other code.
std::optional<ServerError> engineFailure(int code, const char* message);
// The same for the call on `db` that just failed with `code`: the connection's extended code
// tells a page that failed its checksum from other read errors, and names the page.
std::optional<ServerError> engineFailure(sqlite3* db, int code);

} // namespace r10::plantdb
