#include "db/postgres/ServerCatalog.h"

#include "db/postgres/CatalogQuery.h"
#include "db/postgres/ServerErrors.h"
#include "plantdb/postgres/Libpq.h"

#include <string>

namespace r10::db::postgres {

oracle::Catalog readServerCatalog(PGconn* conn) {
    const plantdb::postgres::PgResultHandle result(PQexec(conn, kCatalogSql));
    if (!result || PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw statementError(conn, result.get());
    CatalogRows rows;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        if (PQgetisnull(result.get(), row, 1)) {
            if (PQgetisnull(result.get(), row, 2))
                rows.addSchema(PQgetvalue(result.get(), row, 0));
            else
                rows.addRowFunction(PQgetvalue(result.get(), row, 0),
                                    PQgetvalue(result.get(), row, 2));
            continue;
        }
        rows.addColumn(PQgetvalue(result.get(), row, 1), PQgetvalue(result.get(), row, 2),
                       static_cast<Oid>(std::stoul(PQgetvalue(result.get(), row, 3))),
                       std::stoi(PQgetvalue(result.get(), row, 4)));
    }
    return rows.catalog();
}

} // namespace r10::db::postgres
