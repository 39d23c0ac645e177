/*
 * Turns SQLite result codes into the ORA errors that callers throw or report. The overload taking
 * a connection looks first for a page that failed its checksum, then refines the code and passes
 * it with the engine's message to the overload that does the mapping. That one works on plain
 * values and touches no connection. An empty result means the code is not covered here, so the
 * caller must supply its own error.
 */
#include "plantdb/EngineFailure.h"

#include "plantdb/PageChecksumVfs.h"
#include "plantdb/ResourceLimits.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

namespace r10::plantdb {

ServerError damagedFile() {
    return ServerError(1578, "ORA-01578: ORACLE data block corrupted: the database file is "
                             "damaged and cannot be used; restore it from a backup");
}

ServerError damagedPage(std::uint32_t page) {
    return ServerError(1578, "ORA-01578: ORACLE data block corrupted (file # 1, block # " +
                                 std::to_string(page) +
                                 "): the database file is damaged and cannot be used; restore "
                                 "it from a backup");
}

ServerError truncatedFile() {
    return ServerError(1578, "ORA-01578: ORACLE data block corrupted: the database file is cut "
                             "short, its last pages are incomplete or missing; restore it from "
                             "a backup");
}

ServerError busyFile() {
    return ServerError(54, "ORA-00054: resource busy and acquire with NOWAIT specified or "
                           "timeout expired: the database is busy, another program is writing "
                           "to it; try again when it has finished");
}

ServerError unopenableFile() {
    return ServerError(27041, "ORA-27041: unable to open file: the database file cannot be "
                              "read; check that this user may read and write it");
}

ServerError unreadableFile() {
    return ServerError(1115, "ORA-01115: IO error reading block from file: the database file "
                             "cannot be read; check the disk and the file");
}

std::optional<ServerError> engineFailure(int code, const char* message) {
    // This is an extended form of SQLITE_IOERR, so it must be tested before the mask below;
    // otherwise 8202 & 0xff gives 10 and the damage would be answered as a plain read error.
    if (code == SQLITE_IOERR_DATA)
        return damagedFile();
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return damagedFile();
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return busyFile();
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return unopenableFile();
    case SQLITE_IOERR:
        return unreadableFile();
    case SQLITE_INTERRUPT:
        return workLimitExceeded();
    // One code covers two limits, and only the message tells them apart. A null message falls
    // through to the value limit.
    case SQLITE_TOOBIG:
        if (message != nullptr && std::strncmp(message, "statement too long", 18) == 0)
            return statementTooLong();
        return valueTooLong();
    default:
        return std::nullopt;
    }
}

// Call it before anything else runs on `db`, since a later call can replace the extended code and
// message read here.
std::optional<ServerError> engineFailure(sqlite3* db, int code) {
    if (db == nullptr)
        return engineFailure(code, nullptr);
    // A page that failed its checksum in the failed statement's transaction. The extended code
    // does not always tell: SQLite passes on only the primary code of a read error met while it
    // loads the schema.
    if ((code & 0xff) == SQLITE_IOERR)
        if (const std::uint32_t page = damagedPageOf(db); page != 0)
            return damagedPage(page);
    // The recorded code is taken only when its low byte agrees with `code`, so an unrelated error
    // on the connection cannot change the answer. For example, 10 with a recorded 8202 becomes
    // 8202 and is answered as damage.
    const int extended = sqlite3_extended_errcode(db);
    if ((extended & 0xff) == (code & 0xff))
        code = extended;
    return engineFailure(code, sqlite3_errmsg(db));
}

} // namespace r10::plantdb
