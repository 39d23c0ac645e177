#pragma once

// A statement's values bound to its '?' markers, one per occurrence in the order the emitter
// gives: numbers as decimal text of type SQL_DECIMAL (exact, as the libpq driver sends
// numeric), date-times as SQL_TYPE_TIMESTAMP, texts as wide characters of the SQL type the
// server's driver reads as text, binary as bytes, and a NULL with the type its place asks for. The
// values live here until the statement has run; none is ever written into the statement's text.

#include "db/BoundValue.h"
#include "db/Driver.h"
#include "db/odbc/OdbcApi.h"
#include "db/oracle/EmittedStatement.h"

#include <QByteArray>

#include <vector>

namespace r10::db::odbc {

class BoundParameters {
public:
    // `textType`: the SQL type of texts (psqlODBC sends SQL_WVARCHAR untyped, for the server to
    // guess, and SQL_WLONGVARCHAR as text; to the plant's server a LONG cannot be compared, so
    // there texts are SQL_WVARCHAR). Throws DbError for a value no server can take.
    BoundParameters(const oracle::EmittedStatement& statement,
                    const std::vector<Parameter>& parameters, SQLSMALLINT textType);
    BoundParameters(const BoundParameters&) = delete;
    BoundParameters& operator=(const BoundParameters&) = delete;

    // Binds every marker of `statement`. Throws DbError as the driver reports a failure.
    void bindTo(SQLHSTMT statement);

    // The type the `occurrence`th '?' is bound with (a NULL's is its place's, or Unknown).
    BoundValue::Kind kind(std::size_t occurrence) const;

private:
    struct Slot {
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLULEN columnSize = 0;
        SQLSMALLINT decimalDigits = 0;
        QByteArray data;
        SQL_TIMESTAMP_STRUCT timestamp{};
        SQLLEN indicator = 0;
        BoundValue::Kind kind = BoundValue::Kind::Unknown;
    };
    std::vector<Slot> slots_;
};

} // namespace r10::db::odbc
