/*
 * Turns the result of one fixed catalog query, run under the caller's time limit, into the
 * catalog: a row collector takes in each row and builds the catalog once all are read.
 */
#include "db/postgres/ServerCatalog.h"

#include "db/postgres/BoundedAnswer.h"
#include "db/postgres/CatalogQuery.h"
#include "db/postgres/ServerErrors.h"
#include "plantdb/postgres/Libpq.h"

#include <optional>
#include <string>

namespace r10::db::postgres {

oracle::Catalog readServerCatalog(PGconn* conn, std::chrono::milliseconds answerLimit) {
    const plantdb::postgres::PgResultHandle result(execBounded(conn, kCatalogSql, answerLimit));
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw statementError(conn, result.get());
    CatalogRows rows;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        const auto text = [&](int column) -> std::optional<std::string> {
            if (PQgetisnull(result.get(), row, column))
                return std::nullopt;
            return PQgetvalue(result.get(), row, column);
        };
        CatalogRow read{*text(0), text(1), text(2)};
        // Columns 3 and 4 are read only for rows with a table; there both must be non-NULL and
        // numeric, as they are dereferenced and parsed directly.
        if (read.table) {
            read.type = static_cast<Oid>(std::stoul(*text(3)));
            read.modifier = std::stoi(*text(4));
        }
        rows.add(read);
    }
    return rows.catalog();
}

} // namespace r10::db::postgres
