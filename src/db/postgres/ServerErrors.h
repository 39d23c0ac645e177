#pragma once

// libpq's failures as the module's messages (ServerStates.h gives the mapping): a failed
// statement result, a lost connection, a failed logon.

#include "db/DbError.h"
#include "db/postgres/ServerStates.h"

#include <libpq-fe.h>

namespace r10::db::postgres {

// The error of a failed statement result. `conn` tells a lost connection apart.
DbError statementError(const PGconn* conn, const PGresult* result);

// The error of a failed logon (libpq reports these without an SQLSTATE).
DbError logonError(const PGconn* conn);

} // namespace r10::db::postgres
