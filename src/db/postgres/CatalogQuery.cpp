/*
 * Builds the translator's catalog row by row: a client runs kCatalogSql, passes each row to
 * CatalogRows::add and then asks for the catalog.
 */
#include "db/postgres/CatalogQuery.h"

namespace r10::db::postgres {

const char* const kLogonSql = R"(SELECT "KAVRO_SERVER"."LOGON"())";

// A function PRICE_ROWS is reported as PRICE, since left with -5 drops the last five characters.
const char* const kCatalogSql = R"SQL(
SELECT n.nspname, c.relname, a.attname, a.atttypid, a.atttypmod
  FROM pg_catalog.pg_class c
  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
  JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
 WHERE c.relkind IN ('r', 'v', 'p', 'm')
   AND (n.nspname LIKE 'KAVRO%' OR c.oid = pg_catalog.to_regclass('pg_temp."CLAUSULA_IN"'))
UNION ALL
SELECT n.nspname, NULL, NULL, NULL, NULL
  FROM pg_catalog.pg_namespace n
 WHERE n.nspname LIKE 'KAVRO%'
UNION ALL
SELECT n.nspname, NULL, pg_catalog.left(p.proname, -5), NULL, NULL
  FROM pg_catalog.pg_proc p
  JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
 WHERE n.nspname LIKE 'KAVRO%' AND p.proretset AND p.proname LIKE '%\_ROWS')SQL";

// The fields that are filled in tell the row shapes apart. The table is tested first because a
// column's row has both.
void CatalogRows::add(const CatalogRow& row) {
    if (row.table) {
        catalog_.tables.insert(*row.table);
        declared_.add(row.column.value_or(std::string()), columnType(row.type, row.modifier).kind);
    } else if (row.column) {
        catalog_.rowFunctions.insert(row.schema + '.' + *row.column);
    } else {
        catalog_.schemas.insert(row.schema);
    }
}

// Called after the last row, because the types gathered in declared_ reach catalog_ only here.
oracle::Catalog CatalogRows::catalog() {
    declared_.fileInto(catalog_);
    return catalog_;
}

} // namespace r10::db::postgres
