#pragma once

// A statement's answer awaited for a bounded time. The server ends a statement that runs past
// its own limit, but it cannot end a wait for an answer that never comes because the connection
// between them has stopped passing data while both ends stay open (a proxy or a firewall that
// holds the connection, a server frozen behind one). Such a connection is given up once the
// server has had its statement limit and the connection limit on top (ServerTimeLimits.h).

#include "db/DbError.h"
#include "db/ServerTimeLimits.h"
#include "plantdb/postgres/Libpq.h"

#include <chrono>

namespace r10::db::postgres {

// How long a statement's answer is awaited: the server's statement limit and the connection
// limit on top.
std::chrono::milliseconds answerTimeLimit(const ServerTimeLimits& limits);

// The whole answer of the statement just sent with PQsendQuery or PQsendQueryParams: its
// first failed result, else its last result. Throws unansweredError when no complete answer has
// come within `limit`; the connection is then useless and the caller closes it.
plantdb::postgres::PgResultHandle awaitAnswer(PGconn* conn, std::chrono::milliseconds limit);

// PQexec with the answer awaited for at most `limit`.
plantdb::postgres::PgResultHandle execBounded(PGconn* conn, const char* sql,
                                              std::chrono::milliseconds limit);

// ORA-03113 saying that the server did not answer within `limit` and which settings make it.
DbError unansweredError(std::chrono::milliseconds limit);

} // namespace r10::db::postgres
