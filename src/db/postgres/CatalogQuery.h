#pragma once

// The query that tells the translator what a plant database on PostgreSQL holds (see
// db/oracle/Catalog.h), and the catalog built from its rows, whichever client ran it. The
// system catalogs it reads are open to every login user before the role gate opens: the kit's
// schemas (KAVRO...), their tables and views, the session's CLAUSULA_IN, and each column's
// declared type, and the kit's one-row table functions.

#include "db/oracle/Catalog.h"
#include "db/postgres/TypeOids.h"

#include <optional>
#include <string>

namespace r10::db::postgres {

// What a session runs right after logon: the kit gives it its private objects (CLAUSULA_IN).
extern const char* const kLogonSql;

// Its rows: schema, table, column, type OID, type modifier. A row with no table names a schema
// or, with a column, a function the kit also offers as a one-row table function: the column is
// the function's name (the table function is that name with _ROWS).
extern const char* const kCatalogSql;

// One row of that query as a client read it; nullopt for NULL.
struct CatalogRow {
    std::string schema;
    std::optional<std::string> table;
    std::optional<std::string> column;
    Oid type = 0;
    int modifier = -1;
};

// The catalog built from the query's rows, whichever client read them.
class CatalogRows {
public:
    void add(const CatalogRow& row);
    oracle::Catalog catalog();

private:
    oracle::Catalog catalog_;
    oracle::DeclaredColumns declared_;
};

} // namespace r10::db::postgres
