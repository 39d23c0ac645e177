#pragma once

// What the translator needs to know of a plant database on PostgreSQL (see
// db/oracle/Catalog.h), read once at logon from the system catalogs, which every login user may
// read before the role gate opens: the kit's schemas (KAVRO...), their tables and views, the
// session's CLAUSULA_IN, each column's declared type, and the functions the kit also offers as
// one-row table functions (NAME_ROWS).

#include "db/oracle/Catalog.h"

#include <libpq-fe.h>

#include <chrono>

namespace r10::db::postgres {

// Throws DbError when the catalogs cannot be read.
oracle::Catalog readServerCatalog(PGconn* conn, std::chrono::milliseconds answerLimit);

} // namespace r10::db::postgres
