/*
 * Turns libpq's results into a readable message and a yes-or-no answer, both accepting a null
 * result.
 */
#include "plantdb/postgres/Libpq.h"

namespace r10::plantdb::postgres {

std::string errorText(const PGconn* conn, const PGresult* result) {
    std::string text = result ? PQresultErrorMessage(result) : "";
    if (text.empty() && conn)
        text = PQerrorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? "the server gave no answer" : text;
}

bool succeeded(const PGresult* result) {
    // libpq returns null when it could not even build a result, for example without memory.
    if (!result)
        return false;
    switch (PQresultStatus(result)) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    // ServerKit::execute starts COPY through this check.
    case PGRES_COPY_IN:
    case PGRES_COPY_OUT:
        return true;
    default:
        return false;
    }
}

} // namespace r10::plantdb::postgres
