/*
 * Converts each occurrence of a marker in an emitted statement into a slot, then hands the slots
 * to SQLBindParameter. The constructor does all the conversion, so C type, SQL type, size and
 * payload are settled before bindTo passes on their addresses. ODBC reads those addresses when the
 * statement executes, not when it is bound, so this object must outlive the execution and its
 * slots must not move after bindTo. A marker that occurs twice gets two slots, each converted
 * separately.
 */
#include "db/odbc/BoundParameters.h"

#include "db/BoundValue.h"
#include "db/odbc/Diagnostics.h"

namespace r10::db::odbc {
namespace {

// The constructor gives a Text NULL its textType instead of calling this, so SQL_VARCHAR serves in
// practice for a NULL whose place has no known type.
SQLSMALLINT nullSqlType(BoundValue::Kind kind) {
    switch (kind) {
    case BoundValue::Kind::Number:
        return SQL_DECIMAL;
    case BoundValue::Kind::Timestamp:
        return SQL_TYPE_TIMESTAMP;
    case BoundValue::Kind::Bytes:
        return SQL_VARBINARY;
    case BoundValue::Kind::Text:
    case BoundValue::Kind::Unknown:
        break;
    }
    return SQL_VARCHAR;
}

// Digits of a decimal text before and after its point.
void decimalShape(const QByteArray& text, SQLULEN& columnSize, SQLSMALLINT& decimalDigits) {
    // For "-12.50" this counts 4 digits, 2 of them after the point: sign and point do not count,
    // trailing zeros do.
    int digits = 0;
    int afterPoint = 0;
    bool point = false;
    for (const char c : text) {
        if (c == '.')
            point = true;
        else if (c >= '0' && c <= '9') {
            ++digits;
            if (point)
                ++afterPoint;
        } else if (c == 'e' || c == 'E')
            break;
    }
    // A decimal needs a precision of at least 1, even if the text held no digit.
    columnSize = static_cast<SQLULEN>(std::max(digits, 1));
    decimalDigits = static_cast<SQLSMALLINT>(afterPoint);
}

} // namespace

BoundParameters::BoundParameters(const oracle::EmittedStatement& statement,
                                 const std::vector<Parameter>& parameters, SQLSMALLINT textType) {
    slots_.reserve(statement.order.size());
    for (const std::size_t index : statement.order) {
        // Throws std::out_of_range if the order names a marker that the statement does not have.
        const oracle::Marker& marker = statement.markers.at(index);
        BoundValue bound = boundValue(markerValue(marker.name, marker.fixedValue, parameters),
                                      marker.type, QString::fromStdString(marker.name));
        Slot& slot = slots_.emplace_back();
        // A NULL leaves the data buffer empty; SQL_NULL_DATA in the indicator tells the driver not
        // to read it. The column size is still 1, because drivers may refuse a size of zero for
        // character and binary types.
        if (bound.isNull) {
            slot.sqlType =
                bound.kind == BoundValue::Kind::Text ? textType : nullSqlType(bound.kind);
            slot.kind = bound.kind;
            slot.cType = slot.sqlType == SQL_TYPE_TIMESTAMP ? SQL_C_TYPE_TIMESTAMP : SQL_C_CHAR;
            slot.columnSize = 1;
            slot.indicator = SQL_NULL_DATA;
            continue;
        }
        slot.kind = bound.kind;
        switch (bound.kind) {
        case BoundValue::Kind::Number:
            slot.cType = SQL_C_CHAR;
            slot.sqlType = SQL_DECIMAL;
            slot.data = std::move(bound.data);
            decimalShape(slot.data, slot.columnSize, slot.decimalDigits);
            break;
        case BoundValue::Kind::Timestamp: {
            const QDate date = bound.timestamp.date();
            const QTime time = bound.timestamp.time();
            slot.cType = SQL_C_TYPE_TIMESTAMP;
            slot.sqlType = SQL_TYPE_TIMESTAMP;
            slot.columnSize = 23; // yyyy-mm-dd hh:mm:ss.fff
            slot.decimalDigits = 3;
            // The last field counts nanoseconds, so 250 ms becomes 250000000.
            slot.timestamp = {static_cast<SQLSMALLINT>(date.year()),
                              static_cast<SQLUSMALLINT>(date.month()),
                              static_cast<SQLUSMALLINT>(date.day()),
                              static_cast<SQLUSMALLINT>(time.hour()),
                              static_cast<SQLUSMALLINT>(time.minute()),
                              static_cast<SQLUSMALLINT>(time.second()),
                              static_cast<SQLUINTEGER>(time.msec()) * 1000000U};
            break;
        }
        case BoundValue::Kind::Bytes:
            slot.cType = SQL_C_BINARY;
            slot.sqlType = SQL_VARBINARY;
            slot.data = std::move(bound.data);
            // Only the declared size is raised to 1 for empty content. The indicator set below
            // stays 0, so the value still arrives as zero bytes long.
            slot.columnSize = static_cast<SQLULEN>(std::max<qsizetype>(slot.data.size(), 1));
            break;
        case BoundValue::Kind::Text:
        case BoundValue::Kind::Unknown: {
            // The bound text is UTF-8 and is recoded to UTF-16 here. The byte array takes a deep
            // copy, since the local string ends with this block. The column size counts UTF-16
            // units and the data counts bytes: "abc" gives 3 and 6.
            const QString text = QString::fromUtf8(bound.data);
            slot.cType = SQL_C_WCHAR;
            slot.sqlType = textType;
            slot.data = QByteArray(reinterpret_cast<const char*>(text.utf16()),
                                   text.size() * static_cast<qsizetype>(sizeof(char16_t)));
            slot.columnSize = static_cast<SQLULEN>(std::max<qsizetype>(text.size(), 1));
            break;
        }
        }
        // An explicit byte length rather than SQL_NTS, so a zero byte inside the data does not cut
        // the value short.
        slot.indicator = slot.cType == SQL_C_TYPE_TIMESTAMP
                             ? static_cast<SQLLEN>(sizeof slot.timestamp)
                             : static_cast<SQLLEN>(slot.data.size());
    }
}

BoundValue::Kind BoundParameters::kind(std::size_t occurrence) const {
    // Counts from 0, whereas ODBC numbers the same marker from 1; an occurrence past the end
    // throws std::out_of_range.
    return slots_.at(occurrence).kind;
}

void BoundParameters::bindTo(SQLHSTMT statement) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        void* value = slot.cType == SQL_C_TYPE_TIMESTAMP ? static_cast<void*>(&slot.timestamp)
                                                         : static_cast<void*>(slot.data.data());
        const SQLLEN length = slot.cType == SQL_C_TYPE_TIMESTAMP
                                  ? static_cast<SQLLEN>(sizeof slot.timestamp)
                                  : static_cast<SQLLEN>(slot.data.size());
        // The address of the indicator is kept by the driver as well, which is why it lives in the
        // slot and not in a local. The first failure ends the loop, with the earlier parameters
        // still bound.
        if (!succeeded(SQLBindParameter(statement, static_cast<SQLUSMALLINT>(i + 1),
                                        SQL_PARAM_INPUT, slot.cType, slot.sqlType, slot.columnSize,
                                        slot.decimalDigits, value, length, &slot.indicator)))
            throw statementError(diagnostics(SQL_HANDLE_STMT, statement));
    }
}

} // namespace r10::db::odbc
