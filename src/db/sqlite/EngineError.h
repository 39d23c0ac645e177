#pragma once

// The one place where the embedded engine's errors become DbError, in the server's words where
// the meaning is clear. Messages never quote the statement.

#include "db/DbError.h"

struct sqlite3;

namespace r10::db::sqlite {

// `code` is the result code of the failing call; the message is read from `db`.
DbError engineError(sqlite3* db, int code);

} // namespace r10::db::sqlite
