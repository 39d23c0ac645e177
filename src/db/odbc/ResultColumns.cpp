/*
 * Turns an open ODBC result into typed columns and rows of values. describeColumns runs first and
 * keeps each column's SQL type, by which fetchRows then chooses how to read the fields. The
 * described type and the reading both go through formOf, so a column announced as a number is also
 * read as one. A driver call that fails throws a DbError made from the statement's diagnostics,
 * and no partial result is returned.
 */
#include "db/odbc/ResultColumns.h"

#include "db/DateTimeDays.h"
#include "db/odbc/Diagnostics.h"

#include <QByteArray>
#include <QDateTime>

#include <array>

namespace r10::db::odbc {
namespace {

// The ways a field is fetched; each stands for one C type asked of SQLGetData.
enum class Form { Integer, Decimal, Timestamp, Text, Bytes };

Form formOf(SQLSMALLINT sqlType) {
    switch (sqlType) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    // A bit is read as the number 0 or 1.
    case SQL_BIT:
        return Form::Integer;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return Form::Decimal;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    // The ODBC 2 codes for date and timestamp, which some drivers may still report, beside the
    // ODBC 3 ones above.
    case SQL_DATE:
    case SQL_TIMESTAMP:
        return Form::Timestamp;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return Form::Bytes;
    // Any type not listed, such as a time or a GUID, is left to the driver to convert to text.
    default:
        return Form::Text;
    }
}

[[noreturn]] void fail(SQLHSTMT statement) {
    throw statementError(diagnostics(SQL_HANDLE_STMT, statement));
}

// Reads a variable-length field in pieces: text as UTF-16, binary as bytes. False for NULL.
template <typename Unit>
bool readPieces(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, QByteArray& out) {
    // An empty value returns true with nothing in `out`, which keeps it apart from NULL.
    out.clear();
    std::array<char, 8192> buffer{};
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN result = SQLGetData(statement, column, cType, buffer.data(),
                                            static_cast<SQLLEN>(buffer.size()), &indicator);
        // The value ended exactly with the piece before, so what has been gathered is complete.
        if (result == SQL_NO_DATA)
            return true;
        if (!succeeded(result))
            fail(statement);
        if (indicator == SQL_NULL_DATA)
            return false;
        // A text piece ends with a terminator that is not part of the value.
        const std::size_t room = buffer.size() - (cType == SQL_C_BINARY ? 0 : sizeof(Unit));
        // The indicator gives the bytes that were left before this call, not those delivered, so
        // it is capped at the room. With 2-byte units the room is 8190: a text of 20000 bytes
        // reports 20000, 11810 and 3620, and is taken as 8190, 8190 and 3620.
        const std::size_t piece =
            indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > room
                ? room
                : static_cast<std::size_t>(indicator);
        out.append(buffer.data(), static_cast<qsizetype>(piece));
        // Plain success marks the last piece. A cut-off piece comes as success with information,
        // and the loop asks for the next.
        if (result == SQL_SUCCESS)
            return true;
    }
}

Value readField(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT sqlType) {
    SQLLEN indicator = 0;
    switch (formOf(sqlType)) {
    case Form::Integer: {
        SQLBIGINT number = 0;
        if (!succeeded(SQLGetData(statement, column, SQL_C_SBIGINT, &number, 0, &indicator)))
            fail(statement);
        // The indicator is looked at before the number, which means nothing for NULL.
        return indicator == SQL_NULL_DATA ? Value::null() : Value::int64(number);
    }
    case Form::Decimal: {
        // Decimal text, so an exact number reads as the libpq driver reads it.
        std::array<char, 128> text{};
        if (!succeeded(SQLGetData(statement, column, SQL_C_CHAR, text.data(),
                                  static_cast<SQLLEN>(text.size()), &indicator)))
            fail(statement);
        return indicator == SQL_NULL_DATA ? Value::null()
                                          : Value::float64(QByteArray(text.data()).toDouble());
    }
    case Form::Timestamp: {
        SQL_TIMESTAMP_STRUCT stamp{};
        if (!succeeded(SQLGetData(statement, column, SQL_C_TYPE_TIMESTAMP, &stamp, sizeof stamp,
                                  &indicator)))
            fail(statement);
        if (indicator == SQL_NULL_DATA)
            return Value::null();
        // ODBC gives the fraction in nanoseconds and QTime takes milliseconds: 123456789 becomes
        // 123, with the rest cut off. A plain date converts with a time of midnight.
        const QDateTime when(QDate(stamp.year, stamp.month, stamp.day),
                             QTime(stamp.hour, stamp.minute, stamp.second,
                                   static_cast<int>(stamp.fraction / 1000000)));
        return Value::dateTime(daysFromDateTime(when));
    }
    case Form::Bytes: {
        QByteArray bytes;
        if (!readPieces<char>(statement, column, SQL_C_BINARY, bytes))
            return Value::null();
        return Value::bytes(bytes);
    }
    // Text leaves the switch and is read below, so that every path ends in a return.
    case Form::Text:
        break;
    }
    QByteArray units;
    if (!readPieces<SQLWCHAR>(statement, column, SQL_C_WCHAR, units))
        return Value::null();
    // The buffer counts bytes but fromUtf16 takes units, hence the division.
    return Value::text(QString::fromUtf16(reinterpret_cast<const char16_t*>(units.constData()),
                                          units.size() / static_cast<qsizetype>(sizeof(SQLWCHAR))));
}

} // namespace

ServerType describedType(SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits) {
    ServerType server;
    switch (formOf(sqlType)) {
    case Form::Integer:
        server.kind = ServerType::Kind::Number;
        break;
    case Form::Decimal:
        server.kind = ServerType::Kind::Number;
        // A precision the server does not know (a computed number) stays undeclared.
        if ((sqlType == SQL_DECIMAL || sqlType == SQL_NUMERIC) && columnSize > 0 &&
            static_cast<SQLLEN>(columnSize) != SQL_NO_TOTAL) {
            // NUMERIC(10,2) gives precision 10 and scale 2. REAL, FLOAT and DOUBLE do not get
            // here, as their size is no declared precision.
            server.precision = static_cast<int>(columnSize);
            server.scale = decimalDigits;
        }
        break;
    case Form::Timestamp:
        server.kind = ServerType::Kind::Date;
        break;
    case Form::Bytes:
        server.kind = ServerType::Kind::Blob;
        break;
    case Form::Text:
        server.kind = ServerType::Kind::Text;
        // Only the plain character types carry a length; long text and the types that fall back to
        // text keep the default size.
        if (sqlType == SQL_CHAR || sqlType == SQL_VARCHAR || sqlType == SQL_WCHAR ||
            sqlType == SQL_WVARCHAR)
            server.size = static_cast<int>(columnSize);
        break;
    }
    return server;
}

std::vector<ResultColumn> describeColumns(SQLHSTMT statement, SQLSMALLINT count) {
    std::vector<ResultColumn> columns;
    columns.reserve(static_cast<std::size_t>(count));
    // ODBC numbers columns from 1.
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count); ++c) {
        std::array<SQLWCHAR, 256> name{};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT sqlType = 0;
        SQLULEN columnSize = 0;
        SQLSMALLINT decimalDigits = 0;
        SQLSMALLINT nullable = 0;
        if (!succeeded(SQLDescribeColW(statement, c, name.data(),
                                       static_cast<SQLSMALLINT>(name.size()), &nameLength, &sqlType,
                                       &columnSize, &decimalDigits, &nullable)))
            fail(statement);
        // The driver reports the full length even when the name was cut to fit. A name of 300
        // units is shown as its first 255, the last place being the terminator's.
        const auto shown = std::min<qsizetype>(nameLength, static_cast<qsizetype>(name.size()) - 1);
        columns.push_back(
            {{QString::fromUtf16(reinterpret_cast<const char16_t*>(name.data()), shown),
              describedType(sqlType, columnSize, decimalDigits)},
             sqlType});
    }
    return columns;
}

std::vector<std::vector<Value>> fetchRows(SQLHSTMT statement,
                                          const std::vector<ResultColumn>& columns) {
    std::vector<std::vector<Value>> rows;
    for (;;) {
        const SQLRETURN result = SQLFetch(statement);
        // The normal end; a result without rows returns an empty list.
        if (result == SQL_NO_DATA)
            return rows;
        if (!succeeded(result))
            fail(statement);
        // The reference stays valid while the row is filled, because `rows` grows again only at
        // the next fetch.
        std::vector<Value>& row = rows.emplace_back();
        row.reserve(columns.size());
        // Fields are read from left to right, each once, since many drivers let SQLGetData move
        // only forward through a row.
        for (std::size_t c = 0; c < columns.size(); ++c)
            row.push_back(
                readField(statement, static_cast<SQLUSMALLINT>(c + 1), columns[c].sqlType));
    }
}

} // namespace r10::db::odbc
