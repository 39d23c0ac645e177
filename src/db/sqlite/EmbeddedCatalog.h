#pragma once

// Reads what the translator must know of a plant database through SQL: table names (the
// session's temporary tables included), the names of columns declared DATE, and the schema
// names from the server's ORA_SCHEMAS table (or, on a database without it, the plant's known
// schemas KAVRO, KAVRO_PEC, KAVRO_PCP, KAVRO_MAT, KAVRO_FIS and KAVRO_VEN).

#include "db/sqlite/OracleTranslator.h"

struct sqlite3;

namespace r10::db::sqlite {

// Throws DbError when the file cannot be read (not a database, corrupt).
Catalog readCatalog(sqlite3* db);

} // namespace r10::db::sqlite
