#include "db/sqlite/EmbeddedCatalog.h"

#include "db/sqlite/DeclaredType.h"
#include "db/sqlite/EmbeddedStatement.h"
#include "db/sqlite/EngineError.h"

#include <QString>

#include <sqlite3.h>

#include <cstring>
#include <functional>

namespace r10::db::sqlite {

namespace {

std::string upper(const unsigned char* text) {
    return text ? QString::fromUtf8(reinterpret_cast<const char*>(text)).toUpper().toStdString()
                : std::string();
}

// Runs a query and hands each row to `onRow`; returns the engine's result code instead of
// throwing so that callers can decide which failures they tolerate.
int forEachRow(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    // Takes ownership before the result code is looked at, so the early return and an exception
    // from `onRow` release the statement too.
    const StatementPtr statement(raw);
    if (rc != SQLITE_OK)
        return rc;
    // Text pointers from a row are valid only until the next step, so `onRow` must copy what it
    // keeps.
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        onRow(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void require(sqlite3* db, int rc) {
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
}

} // namespace

Catalog readCatalog(sqlite3* db) {
    Catalog catalog;
    require(db, forEachRow(db,
                           "SELECT name FROM sqlite_schema WHERE type IN ('table','view') "
                           "UNION SELECT name FROM sqlite_temp_schema "
                           "WHERE type IN ('table','view')",
                           [&](sqlite3_stmt* row) {
                               catalog.tables.insert(upper(sqlite3_column_text(row, 0)));
                           }));

    oracle::DeclaredColumns declared;
    const auto collect = [&](sqlite3_stmt* row) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        declared.add(upper(sqlite3_column_text(row, 0)), parseDeclaredType(type).kind);
    };
    require(db,
            forEachRow(db,
                       "SELECT p.name, p.type FROM sqlite_schema m, pragma_table_info(m.name) p "
                       "WHERE m.type IN ('table','view')",
                       collect));
    require(db, forEachRow(db,
                           "SELECT p.name, p.type FROM sqlite_temp_schema m, "
                           "pragma_table_info(m.name, 'temp') p WHERE m.type IN ('table','view')",
                           collect));
    // Filed only after both queries, so the columns of temporary tables count as well.
    declared.fileInto(catalog);

    const int rc = forEachRow(db, "SELECT NAME FROM ORA_SCHEMAS", [&](sqlite3_stmt* row) {
        catalog.schemas.insert(upper(sqlite3_column_text(row, 0)));
    });
    // A missing (or unreadable) schema table leaves the plant's known schemas; a damaged file
    // is an error.
    if ((rc & 0xff) == SQLITE_ERROR || (rc & 0xff) == SQLITE_AUTH) {
        // Only the low byte, SQLite's primary code, was compared, so extended codes of the same
        // errors land here too: 257 & 0xff is 1, SQLITE_ERROR. A readable but empty ORA_SCHEMAS
        // does not.
        catalog.schemas = {"KAVRO",     "KAVRO_PEC", "KAVRO_PCP",
                           "KAVRO_MAT", "KAVRO_FIS", "KAVRO_VEN"};
    } else {
        require(db, rc);
    }
    return catalog;
}

} // namespace r10::db::sqlite
