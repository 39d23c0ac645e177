/*
 * Reads one field of a libpq result by its column's type OID and makes a Value of the matching
 * kind. Dates and date-times become day counts, and a type the switch does not name is delivered
 * as text.
 */
#include "db/postgres/ColumnTypes.h"

#include "db/DateTimeDays.h"
#include "db/DbError.h"

#include <QByteArray>
#include <QDateTime>

#include <memory>

namespace r10::db::postgres {
namespace {

QDateTime readTimestamp(const QByteArray& text) {
    // DateStyle ISO: "2026-12-10 10:00:48" with optional ".123456" and, for timestamptz, an
    // offset; the wall-clock part is what the module counts in.
    QByteArray wallClock = text.left(26);
    // The search starts at 19, the length of the date and time to the second, so the hyphens of
    // the date are not taken for an offset. In "2026-12-10 10:00:48+01" the plus stands at 19 and
    // the text is cut to 19 characters.
    const qsizetype offset =
        wallClock.indexOf('+', 19) >= 0 ? wallClock.indexOf('+', 19) : wallClock.indexOf('-', 19);
    if (offset >= 0)
        wallClock.truncate(offset);
    const QDateTime parsed =
        QDateTime::fromString(QString::fromLatin1(wallClock).replace(' ', 'T'), Qt::ISODateWithMs);
    if (!parsed.isValid())
        throw DbError(QStringLiteral("the server sent a date the module cannot read: %1")
                          .arg(QString::fromLatin1(text)));
    return parsed;
}

} // namespace

Value columnValue(const PGresult* result, int row, int column) {
    // Tested first because PQgetvalue gives an empty string for NULL, the same as for an empty
    // text.
    if (PQgetisnull(result, row, column))
        return Value::null();
    const char* raw = PQgetvalue(result, row, column);
    const QByteArray text(raw, PQgetlength(result, row, column));
    switch (PQftype(result, column)) {
    case oid::int2:
    case oid::int4:
    case oid::int8:
    case oid::oid:
        return Value::int64(text.toLongLong());
    case oid::numeric:
    case oid::float4:
    case oid::float8:
        return Value::float64(text.toDouble());
    case oid::boolean:
        return Value::int64(text == "t" ? 1 : 0);
    case oid::date:
        return Value::dateTime(
            daysFromDate(QDate::fromString(QString::fromLatin1(text), Qt::ISODate)));
    case oid::timestamp:
    case oid::timestamptz:
        return Value::dateTime(daysFromDateTime(readTimestamp(text)));
    case oid::bytea: {
        size_t length = 0;
        // PQunescapeBytea allocates the buffer, which has to go back through PQfreemem; length is
        // kept because the bytes may include zeros.
        std::unique_ptr<unsigned char, decltype(&PQfreemem)> bytes(
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &length), PQfreemem);
        if (!bytes)
            throw DbError(QStringLiteral("out of memory reading a binary value"));
        return Value::bytes(
            QByteArray(reinterpret_cast<const char*>(bytes.get()), static_cast<qsizetype>(length)));
    }
    case oid::voidType:
        return Value::null();
    default:
        return Value::text(QString::fromUtf8(text));
    }
}

} // namespace r10::db::postgres
