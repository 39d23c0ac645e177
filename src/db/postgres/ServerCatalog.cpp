#include "db/postgres/ServerCatalog.h"

#include "db/postgres/ColumnTypes.h"
#include "db/postgres/ServerErrors.h"
#include "plantdb/postgres/Libpq.h"

#include <string>

namespace r10::db::postgres {

namespace {

constexpr const char* kColumnsSql = R"SQL(
SELECT 'C', n.nspname, c.relname, a.attname, a.atttypid, a.atttypmod
  FROM pg_catalog.pg_class c
  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
  JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
 WHERE c.relkind IN ('r', 'v', 'p', 'm')
   AND (n.nspname LIKE 'KAVRO%' OR c.oid = pg_catalog.to_regclass('pg_temp."CLAUSULA_IN"'))
UNION ALL
SELECT 'S', n.nspname, NULL, NULL, NULL, NULL
  FROM pg_catalog.pg_namespace n
 WHERE n.nspname LIKE 'KAVRO%'
UNION ALL
SELECT 'R', n.nspname, pg_catalog.left(p.proname, -5), NULL, NULL, NULL
  FROM pg_catalog.pg_proc p
  JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
 WHERE n.nspname LIKE 'KAVRO%' AND p.proretset AND p.proname LIKE '%\_ROWS')SQL";

} // namespace

oracle::Catalog readServerCatalog(PGconn* conn) {
    const plantdb::postgres::PgResultHandle result(PQexec(conn, kColumnsSql));
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw statementError(conn, result.get());
    oracle::Catalog catalog;
    oracle::DeclaredColumns declared;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        const auto value = [&](int column) { return PQgetvalue(result.get(), row, column); };
        switch (*value(0)) {
        case 'S':
            catalog.schemas.insert(value(1));
            break;
        case 'R':
            catalog.rowFunctions.insert(std::string(value(1)) + '.' + value(2));
            break;
        default: {
            catalog.tables.insert(value(2));
            const auto type = static_cast<Oid>(std::stoul(value(4)));
            declared.add(value(3), columnType(type, std::stoi(value(5))).kind);
        }
        }
    }
    declared.fileInto(catalog);
    return catalog;
}

} // namespace r10::db::postgres
