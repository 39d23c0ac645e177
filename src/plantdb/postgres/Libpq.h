#pragma once

// Owning handles for libpq's connection and result objects, and the few calls every user of
// them needs: a plant server's owner tools (ServerKit.h) and the module's PostgreSQL driver.

#include <libpq-fe.h>

#include <memory>
#include <string>

namespace r10::plantdb::postgres {

struct PgConnCloser {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
struct PgResultCloser {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgConnHandle = std::unique_ptr<PGconn, PgConnCloser>;
using PgResultHandle = std::unique_ptr<PGresult, PgResultCloser>;

// The error text of a failed result or, without one, of the connection, without the trailing
// newline libpq adds.
std::string errorText(const PGconn* conn, const PGresult* result);

// True when the result reports success (commands, rows, COPY started).
bool succeeded(const PGresult* result);

// Loads libpq unless it is loaded (the module loads it on first use, see LibpqEntryPoints.cpp).
// Throws std::runtime_error saying the client library could not be loaded, and why.
void loadLibpq();

} // namespace r10::plantdb::postgres
