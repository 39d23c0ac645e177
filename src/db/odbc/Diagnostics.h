#pragma once

// What an ODBC call that failed says (SQLGetDiagRec), as the module's messages: the server's
// "ORA-nnnnn: ..." where the text carries one (the plant's server, the kit's routines), the
// PostgreSQL server's SQLSTATE mapped as the libpq driver maps it, the ODBC states of a lost
// connection, a refused logon, a missing table or column, and otherwise the server's own first
// line with its SQLSTATE. The driver's and driver manager's [vendor] prefixes are dropped.
// Messages never hold statement texts, bound values or the password.

#include "db/DbError.h"
#include "db/odbc/OdbcApi.h"

#include <QString>

#include <vector>

namespace r10::db::odbc {

struct DiagnosticRecord {
    QString sqlstate;
    int nativeError = 0;
    QString message; // without the [vendor] prefixes
};

std::vector<DiagnosticRecord> diagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// True when the records say the connection is gone (SQLSTATE 08S01, 08003, 08007, ...).
bool saysConnectionLost(const std::vector<DiagnosticRecord>& records);

DbError statementError(const std::vector<DiagnosticRecord>& records);

// A failed logon; `password` is masked out of any text the driver sent back.
DbError logonError(const std::vector<DiagnosticRecord>& records, const QString& password);

} // namespace r10::db::odbc
