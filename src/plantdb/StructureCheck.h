#pragma once

// The structure check a session runs on its file before anything is read from it.
//
// One damaged page can make a table yield other rows' values without any error, so a report
// printed from a damaged file would look right and be wrong. SQLite's quick_check walks every
// b-tree page (pointers, cell layout, free lists, record formats) in one pass over the file:
// about 30 ms of CPU for a 6 MB file with the busiest day's 20,000 head. What it cannot see is
// a changed value inside a well-formed record: on a file that keeps page checksums, the file
// layer catches that as each page is read (PageChecksumVfs.h), the check's pages included. A file
// cut short is refused first (FileLength.h).
//
// The check is linear in the file's size, so a file state that passed is remembered for the
// process: a later session on the same file with the same size, modification time and header
// change counter does not check again. A state is remembered only if it did not change while
// the check ran.

#include <string>

struct sqlite3;

namespace r10::plantdb {

// Checks the file that `db` has open (at `path`, UTF-8). Throws ServerError: damagedFile(),
// damagedPage(), truncatedFile(), busyFile() or unreadableFile() (EngineFailure.h).
void checkFileStructure(sqlite3* db, const std::string& path);

} // namespace r10::plantdb
