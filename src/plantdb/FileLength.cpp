#include "plantdb/FileLength.h"

#include "plantdb/EngineFailure.h"
#include "plantdb/PageChecksum.h"
#include "plantdb/Sqlite.h"

#include <sqlite3.h>

#include <optional>

namespace r10::plantdb {

void checkFileLength(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        file == nullptr || file->pMethods == nullptr)
        throw internalError(db);
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw unreadableFile();
    // A file too short for a header is no database at all; the logon says so.
    unsigned char bytes[kFileHeaderBytes];
    if (size < static_cast<sqlite3_int64>(sizeof bytes) ||
        file->pMethods->xRead(file, bytes, sizeof bytes, 0) != SQLITE_OK)
        return;
    const std::optional<FileHeader> header = readFileHeader(bytes);
    if (!header || !header->pageSize)
        return;
    const sqlite3_int64 pageSize = *header->pageSize;
    if (size % pageSize != 0)
        throw truncatedFile();
    // With a write-ahead log the file may still lack pages that the log holds; the log's own
    // replay checks those.
    if (header->pageCount && !header->writeAheadLog &&
        size < static_cast<sqlite3_int64>(*header->pageCount) * pageSize)
        throw truncatedFile();
}

} // namespace r10::plantdb
