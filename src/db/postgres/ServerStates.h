#pragma once

// PostgreSQL's errors as the module's messages: the one place where a server answer (an
// SQLSTATE with its message, or a failed logon) becomes a DbError in the plant server's terms
// ("ORA-01017: invalid username/password; logon denied", "ORA-00942: table or view does not
// exist", ...). Errors raised by the plant server kit's own routines already carry their
// "ORA-nnnnn: ..." text and keep it. Messages never repeat statement texts or bound values.

#include "db/DbError.h"

#include <libpq-fe.h>

namespace r10::db::postgres {

// Oracle's number for a lost connection (ORA-03113).
inline constexpr int kLostConnection = 3113;

// The error of a failed statement result. `conn` tells a lost connection apart.
DbError statementError(const PGconn* conn, const PGresult* result);

// The error of a failed logon (libpq reports these without an SQLSTATE).
DbError logonError(const PGconn* conn);

} // namespace r10::db::postgres
