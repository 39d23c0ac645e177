/*
 * Runs libpq's asynchronous calls so that a wait can end at a deadline, which PQexec cannot do.
 * awaitAnswer alternates between waiting on the socket and feeding libpq until a result is ready,
 * then collects results until the statement is over; execBounded sends the text first.
 */
#include "db/postgres/BoundedAnswer.h"

#include "db/postgres/ServerErrors.h"
#include "platform/SocketWait.h"

#include <algorithm>

namespace r10::db::postgres {

using plantdb::postgres::PgResultHandle;
using Clock = std::chrono::steady_clock;

// Limits of 60 and 30 seconds give 90000 ms.
std::chrono::milliseconds answerTimeLimit(const ServerTimeLimits& limits) {
    return std::chrono::seconds(limits.statementSeconds + limits.connectionSeconds);
}

DbError unansweredError(std::chrono::milliseconds limit) {
    return oracleError(
        kLostConnection,
        QStringLiteral("end-of-file on communication channel (the database server did not "
                       "answer within %1 s, R10_STATEMENT_TIME_LIMIT plus "
                       "R10_CONNECTION_TIME_LIMIT; the connection was given up and the next "
                       "request connects again)")
            .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
}

PgResultHandle awaitAnswer(PGconn* conn, std::chrono::milliseconds limit) {
    // Set once, so the limit covers the whole answer and does not start again with each piece of
    // data.
    const Clock::time_point deadline = Clock::now() + limit;
    PgResultHandle kept;
    for (;;) {
        while (PQisBusy(conn)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                throw unansweredError(limit);
            // One wait is capped at an hour so that the count fits an int; the loop then works out
            // what is left.
            const int wait = static_cast<int>(std::min<long long>(left.count(), 1000 * 60 * 60));
            if (platform::waitForInput(PQsocket(conn), wait) == platform::SocketReady::Failed ||
                !PQconsumeInput(conn))
                throw statementError(conn, nullptr);
        }
        // A null result ends the statement; libpq accepts no new one before that.
        PgResultHandle next(PQgetResult(conn));
        if (!next)
            return kept;
        // A failure is the answer; the results after it are read only to end the statement.
        const bool keptFailed = kept && PQresultStatus(kept.get()) != PGRES_TUPLES_OK &&
                                PQresultStatus(kept.get()) != PGRES_COMMAND_OK;
        if (!keptFailed)
            kept = std::move(next);
    }
}

PgResultHandle execBounded(PGconn* conn, const char* sql, std::chrono::milliseconds limit) {
    // An empty handle means the send failed; the reason is on the connection.
    if (!PQsendQuery(conn, sql))
        return PgResultHandle();
    return awaitAnswer(conn, limit);
}

} // namespace r10::db::postgres
