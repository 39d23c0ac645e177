/*
 * Pulls the SQLSTATE and message out of libpq's objects and leaves the choice of error to the
 * mapping functions.
 */
#include "db/postgres/ServerErrors.h"

#include <QString>

namespace r10::db::postgres {

DbError statementError(const PGconn* conn, const PGresult* result) {
    // Tested first, so past this line `conn` is not null and PQerrorMessage() can stand in for a
    // missing primary message.
    if (!conn || PQstatus(conn) == CONNECTION_BAD)
        return lostConnectionError();
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return errorFromState(QString::fromLatin1(state ? state : ""),
                          QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed());
}

DbError logonError(const PGconn* conn) {
    return logonFailure(QString::fromUtf8(conn ? PQerrorMessage(conn) : "").trimmed());
}

} // namespace r10::db::postgres
