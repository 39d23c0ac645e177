#include "db/postgres/ServerCatalog.h"

#include "db/postgres/ColumnTypes.h"
#include "db/postgres/ServerErrors.h"
#include "plantdb/postgres/Libpq.h"

#include <string>

namespace r10::db::postgres {

namespace {

constexpr const char* kColumnsSql = R"SQL(
SELECT n.nspname, c.relname, a.attname, a.atttypid, a.atttypmod
  FROM pg_catalog.pg_class c
  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
  JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
 WHERE c.relkind IN ('r', 'v', 'p', 'm')
   AND (n.nspname LIKE 'KAVRO%' OR c.oid = pg_catalog.to_regclass('pg_temp."CLAUSULA_IN"'))
UNION ALL
SELECT n.nspname, NULL, NULL, NULL, NULL
  FROM pg_catalog.pg_namespace n
 WHERE n.nspname LIKE 'KAVRO%')SQL";

} // namespace

oracle::Catalog readServerCatalog(PGconn* conn) {
    const plantdb::postgres::PgResultHandle result(PQexec(conn, kColumnsSql));
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw statementError(conn, result.get());
    oracle::Catalog catalog;
    oracle::DeclaredColumns declared;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        if (PQgetisnull(result.get(), row, 1)) {
            catalog.schemas.insert(PQgetvalue(result.get(), row, 0));
            continue;
        }
        catalog.tables.insert(PQgetvalue(result.get(), row, 1));
        const auto type = static_cast<Oid>(std::stoul(PQgetvalue(result.get(), row, 3)));
        const int modifier = std::stoi(PQgetvalue(result.get(), row, 4));
        declared.add(PQgetvalue(result.get(), row, 2), columnType(type, modifier).kind);
    }
    declared.fileInto(catalog);
    return catalog;
}

} // namespace r10::db::postgres
