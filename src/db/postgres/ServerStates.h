#pragma once

// PostgreSQL's errors as the module's messages: the one place where a server answer (an
// SQLSTATE with its message) becomes a DbError in the plant server's terms ("ORA-01017:
// invalid username/password; logon denied", "ORA-00942: table or view does not exist", ...),
// whichever client (libpq, ODBC) brought it. Errors raised by the plant server kit's own
// routines already carry their "ORA-nnnnn: ..." text and keep it. Messages never repeat
// statement texts or bound values.

#include "db/DbError.h"

#include <QString>

#include <optional>
#include <span>

namespace r10::db::postgres {

// Oracle's number for a lost connection (ORA-03113).
inline constexpr int kLostConnection = 3113;

DbError oracleError(int number, const QString& text);

// An SQLSTATE with a fixed answer.
struct StateMessage {
    const char* sqlstate;
    int number;
    const char* text;
};

// The answer `states` give for `sqlstate`, if any.
std::optional<DbError> knownStateError(std::span<const StateMessage> states,
                                       const QString& sqlstate);

// ORA-03113, saying that the next request connects again.
DbError lostConnectionError();

// True for the SQLSTATEs of a connection that is gone (class 08, the server shutting down).
bool isLostConnectionState(const QString& sqlstate);

// The error of a failed logon statement (kLogonSql): a database without the plant server kit
// is no plant database, as the embedded driver answers for a file that is none.
DbError logonStatementError(const QString& sqlstate, const QString& message);

// The error of a failed statement: `message` is the server's primary message (naming objects,
// never bound values).
DbError errorFromState(const QString& sqlstate, const QString& message);

// The error of a failed logon, from the client's message (libpq and psqlODBC report the
// server's refusal without an SQLSTATE of its own): wrong user or password, unknown database,
// a connection text the client cannot read, a connection lost part way (ORA-03113), or no
// server to reach.
DbError logonFailure(const QString& message);

} // namespace r10::db::postgres
