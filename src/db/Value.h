#pragma once

// A tagged value: one of the kinds the module tells apart when it hands values to the database
// (the kind decides, for instance, which column of the IN-list table a value goes to).
//
//  - Empty is "no value assigned" (a default-constructed Value); Null is the database's NULL.
//  - DateTime holds days since 30/12/1899 with the time as the fraction (see DateTimeDays.h).
//  - Currency is fixed point with four decimals.
//  - AnsiText is 8-bit text and WideText UTF-16 text; both hold a QString here, the kind only
//    records how the text was typed. SystemText (wide system text), Array and Reference exist
//    only as tags: the module refuses them, they carry no payload.
//  - Bytes holds binary content (BLOB columns).
//
// Conversions throw DbError when they are impossible (a text that is no number, a number out
// of the target's range, NULL to a number). Text is never parsed with regional settings:
// numbers read and write with '.' as decimal separator and no grouping.

#include "db/DateTimeDays.h"

#include <QByteArray>
#include <QString>

#include <compare>
#include <cstdint>

namespace r10::db {

enum class ValueKind {
    Empty,
    Null,
    Boolean,
    Int8,
    Int16,
    Int32,
    Int64,
    UInt8,
    UInt16,
    UInt32,
    UInt64,
    Float32,
    Float64,
    Currency,
    DateTime,
    AnsiText,
    WideText,
    SystemText,
    Bytes,
    Array,
    Reference,
};

// "Int16", "WideText", ...: for messages.
QString kindName(ValueKind kind);

// Fixed point with four decimals, counted in ticks of 1/10000.
class Currency {
public:
    static constexpr qint64 ticksPerUnit = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromTicks(qint64 ticks) { return Currency(ticks); }
    // Rounds half away from zero to the nearest tick; throws DbError when out of range.
    static Currency fromDouble(double value);

    constexpr qint64 ticks() const { return ticks_; }
    double toDouble() const { return double(ticks_) / ticksPerUnit; }
    // Plain decimal text without trailing zeros: "12.5", "-0.0001", "3".
    QString toString() const;

    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    constexpr explicit Currency(qint64 ticks) : ticks_(ticks) {}
    qint64 ticks_ = 0;
};

class Value {
public:
    Value() = default; // Empty

    static Value null();
    static Value boolean(bool v);
    static Value int8(std::int8_t v);
    static Value int16(std::int16_t v);
    static Value int32(std::int32_t v);
    static Value int64(std::int64_t v);
    static Value uint8(std::uint8_t v);
    static Value uint16(std::uint16_t v);
    static Value uint32(std::uint32_t v);
    static Value uint64(std::uint64_t v);
    static Value float32(float v);
    static Value float64(double v);
    static Value currency(Currency v);
    static Value dateTime(double days);
    static Value date(QDate date); // throws DbError for an invalid date
    static Value dateTime(const QDateTime& dateTime);
    static Value ansiText(const QString& v);
    static Value text(const QString& v); // UTF-16 text
    static Value systemText(const QString& v);
    static Value bytes(const QByteArray& v);
    static Value arrayTag();
    static Value referenceTag();

    ValueKind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == ValueKind::Empty; }
    bool isNull() const { return kind_ == ValueKind::Null; }
    // Null or Empty: holds no data.
    bool isMissing() const { return isEmpty() || isNull(); }
    bool isNumber() const;  // integers, floats, currency
    bool isInteger() const; // signed and unsigned integers
    bool isText() const;    // AnsiText, WideText, SystemText

    bool toBool() const;
    std::int64_t toInt64() const; // whole numbers only: 2.0 converts, 2.5 throws
    std::int32_t toInt32() const;
    double toDouble() const;
    double toDateTime() const;     // days; numbers count as days, text is read as a date
    QDate toDate() const;          // the date part
    QDateTime toQDateTime() const; // wall-clock
    Currency toCurrency() const;
    // Text form: Empty and Null give "", numbers plain decimal ("12", "0.5", up to 15
    // significant digits), Boolean "True"/"False", DateTime as formatDays(). Throws for Bytes
    // and the tags.
    QString toString() const;
    QByteArray toBytes() const; // Bytes only

    // The same value as another kind (Null and Empty stay as they are). Throws DbError when
    // the value does not fit or cannot be read as that kind.
    Value convertedTo(ValueKind target) const;

    // Same kind and same payload.
    friend bool operator==(const Value& a, const Value& b);
    friend std::weak_ordering compareValues(const Value& a, const Value& b);
    friend std::weak_ordering compareValuesNoCase(const Value& a, const Value& b);

private:
    static std::weak_ordering compare(const Value& a, const Value& b, Qt::CaseSensitivity cs);

    // Plain members rather than a std::variant: copies stay simple enough for the compiler to
    // follow (no false "maybe uninitialized" warnings wherever Values are copied).
    explicit Value(ValueKind kind) : kind_(kind) {}
    Value(ValueKind kind, bool v) : kind_(kind) { scalar_.b = v; }
    Value(ValueKind kind, std::int64_t v) : kind_(kind) { scalar_.i = v; }
    Value(ValueKind kind, std::uint64_t v) : kind_(kind) { scalar_.u = v; }
    Value(ValueKind kind, double v) : kind_(kind) { scalar_.d = v; }
    Value(ValueKind kind, QString v) : kind_(kind), text_(std::move(v)) {}

    // Bytes: their content, two to a QChar (the last one padded with a zero byte).
    const char* byteData() const { return reinterpret_cast<const char*>(text_.constData()); }

    ValueKind kind_ = ValueKind::Empty;
    union Scalar {
        std::int64_t i = 0; // signed integers, currency ticks, the number of Bytes
        std::uint64_t u;    // unsigned integers
        double d;           // floats, date-times
        bool b;
    } scalar_;
    // The text kinds, and the content of Bytes: a dataset holds a Value per field per row, and
    // one shared member keeps a Value at 40 bytes where a second one for Bytes made it 64.
    QString text_;
};

// Total order used by indexes, master links and locate: Empty and Null first (equal to each
// other), then Booleans (false < true), then numbers and date-times compared by value whatever
// their kind, then texts (ordinal, case-sensitive), then bytes.
std::weak_ordering compareValues(const Value& a, const Value& b);

// As compareValues for texts without regard to case; other kinds as compareValues.
std::weak_ordering compareValuesNoCase(const Value& a, const Value& b);

} // namespace r10::db
