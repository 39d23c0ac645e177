/*
 * Runs statements on one open session and turns libpq's results into a DriverResult. execute
 * translates the text, binds the parameters, sends the statement, awaits the answer within the
 * limit and then copies out the rows. A failed statement leaves as an exception, so a returned
 * result means the server carried it out.
 */
#include "db/postgres/LibpqConnection.h"

#include "db/postgres/BoundStatement.h"
#include "db/postgres/BoundedAnswer.h"
#include "db/postgres/ColumnTypes.h"
#include "db/postgres/ServerErrors.h"

namespace r10::db::postgres {

using plantdb::postgres::PgResultHandle;

LibpqConnection::LibpqConnection(plantdb::postgres::PgConnHandle conn,
                                 std::optional<oracle::Catalog> catalog,
                                 std::chrono::milliseconds answerLimit)
    : conn_(std::move(conn)), catalog_(std::move(catalog)), answerLimit_(answerLimit) {}

// Translations can be cached under the statement's text alone because catalog_ is set once, in the
// constructor.
PostgresStatement LibpqConnection::translation(const QString& sql) {
    if (!catalog_)
        return withNumberedMarkers(sql);
    return cache_.get(
        sql, [&](const std::string& text) { return translateForPostgres(text, *catalog_); });
}

bool LibpqConnection::isAlive() const {
    return conn_ && PQstatus(conn_.get()) == CONNECTION_OK;
}

DriverResult LibpqConnection::execute(const QString& sql,
                                      const std::vector<Parameter>& parameters) {
    if (!isAlive())
        throw statementError(conn_.get(), nullptr);
    const BoundStatement statement(translation(sql), parameters);
    // The final 0 asks for results in text format, which columnValue relies on.
    if (!PQsendQueryParams(conn_.get(), statement.text().constData(), statement.count(),
                           statement.types(), statement.values(), statement.lengths(),
                           statement.formats(), 0))
        throw statementError(conn_.get(), nullptr);
    PgResultHandle result;
    // awaitAnswer throws both for a passed deadline and for a failed connection. When libpq still
    // reports the connection as good, dropping the handle is what makes isAlive answer false from
    // then on; otherwise the status already does.
    try {
        result = awaitAnswer(conn_.get(), answerLimit_);
    } catch (const DbError&) {
        // A connection that stopped answering is given up: the session cannot be trusted with
        // another statement, and the run that used it ends.
        if (PQstatus(conn_.get()) == CONNECTION_OK)
            conn_.reset();
        throw;
    }
    // No result at all counts as a failure.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw statementError(conn_.get(), result.get());

    DriverResult delivered;
    // Rows written (INSERT, UPDATE, DELETE, also with RETURNING); a query writes none.
    const char* affected = PQcmdTuples(result.get());
    // PQcmdTuples also counts the rows a SELECT returns, so the command tag decides: "SELECT 5"
    // gives 0 and "UPDATE 3" gives 3. An empty count, as for CREATE TABLE, gives 0.
    const bool query = QByteArray(PQcmdStatus(result.get())).startsWith("SELECT");
    delivered.rowsAffected =
        !query && affected && *affected ? QByteArray(affected).toLongLong() : 0;
    if (status != PGRES_TUPLES_OK)
        return delivered;
    const int columns = PQnfields(result.get());
    const int rows = PQntuples(result.get());
    for (int c = 0; c < columns; ++c)
        delivered.columns.push_back(
            {QString::fromUtf8(PQfname(result.get(), c)),
             columnType(PQftype(result.get(), c), PQfmod(result.get(), c))});
    delivered.rows.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<Value>& row = delivered.rows.emplace_back();
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(columnValue(result.get(), r, c));
    }
    return delivered;
}

} // namespace r10::db::postgres
