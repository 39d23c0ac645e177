#pragma once

// Whether a plant database file still has all of its pages.
//
// A file cut short (a copy that stopped, a full disk) may still open: SQLite reads the missing
// end of the last page as zeros and the missing pages as empty, so a report could print rows
// that are not there or lose some. The file's header states its page size and, while its
// counters agree, how many pages the database has; a file whose length is no whole number of
// pages, or shorter than that count, is refused.

struct sqlite3;

namespace r10::plantdb {

// Checks the database file `db` has open. Runs after the first read of the file, so that an
// interrupted write's journal has been played back. Throws ServerError: truncatedFile()
// (EngineFailure.h), or the engine's error when the file cannot be read.
void checkFileLength(sqlite3* db);

} // namespace r10::plantdb
