#pragma once

// The file layer under every connection to a plant database: SQLite's own file layer for the
// platform, with a checksum in every page of the database file (PageChecksum.h).
//
// On a checked file every page written gets its checksum, and every page read must match its
// own, or the read fails with SQLITE_IOERR_DATA and the page's number is kept for the error
// (damagedPageOf). That covers every page a statement touches, whatever the structure check
// saw: a changed value inside a well-formed record is caught as surely as a broken b-tree.
// A page the file ends in the middle of is damaged too.
//
// What is checked: the database file itself. A rollback journal and a write-ahead log carry
// SQLite's own checksums, verified when they are replayed; pages move from them into the
// database file through this layer and are stamped there. Memory-mapped reads are not offered,
// so no page reaches SQLite without passing the check.
//
// An unchecked file (made before files kept checksums) is read and written as SQLite does.

#include <cstdint>

struct sqlite3;

namespace r10::plantdb {

// The name to give sqlite3_open_v2 for a plant database file. Registers the layer with SQLite on
// first use, until the module is unloaded; never as the process's default, so that a host's own
// SQLite use is left alone.
const char* pageChecksumVfs();

// Makes the new, still empty database of `db` keep page checksums. Runs before anything is
// written to it; throws ServerError when the file is not empty or SQLite refuses.
void keepPageChecksums(sqlite3* db);

// Whether the database file of `db` keeps page checksums, as its header says.
bool keepsPageChecksums(sqlite3* db);

// The number of the page (from 1) of `db`'s database file that failed its checksum or was cut
// short in the current or last transaction; 0 when none did.
std::uint32_t damagedPageOf(sqlite3* db);

} // namespace r10::plantdb
