/*
 * Builds, converts, prints and compares values that carry their kind with them. The factories
 * store signed integers and currency ticks in scalar_.i, unsigned integers in scalar_.u, floating
 * point numbers and day counts in scalar_.d, and text in text_; every reader must pick the slot by
 * kind_. The to...() readers accept several kinds and throw DbError for the rest, and
 * convertedTo() combines a reader, a range check and a factory. Equality asks for the same kind,
 * while compare() orders values across kinds.
 */
#include "db/Value.h"

#include "db/DbError.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace r10::db {

namespace {

// 2^63 and 2^64 as doubles: the bounds a whole double must stay under to fit 64-bit integers.
constexpr double twoPow63 = 9223372036854775808.0;
constexpr double twoPow64 = 18446744073709551616.0;

[[noreturn]] void cannotConvert(ValueKind from, const QString& to) {
    throw DbError(QStringLiteral("Cannot convert a %1 value to %2").arg(kindName(from), to));
}

[[noreturn]] void outOfRange(const QString& text, ValueKind to) {
    throw DbError(QStringLiteral("Value %1 is out of range for %2").arg(text, kindName(to)));
}

// Currency is left out although it also uses scalar_.i: that slot then holds ticks, which must not
// be read as whole units.
bool isSigned(ValueKind k) {
    return k == ValueKind::Int8 || k == ValueKind::Int16 || k == ValueKind::Int32 ||
           k == ValueKind::Int64;
}

bool isUnsigned(ValueKind k) {
    return k == ValueKind::UInt8 || k == ValueKind::UInt16 || k == ValueKind::UInt32 ||
           k == ValueKind::UInt64;
}

// Numbers and date-times share one ordering; everything else has its own rank.
int rankOf(ValueKind k) {
    switch (k) {
    case ValueKind::Empty:
    case ValueKind::Null:
        return 0;
    case ValueKind::Boolean:
        return 1;
    case ValueKind::AnsiText:
    case ValueKind::WideText:
    case ValueKind::SystemText:
        return 3;
    case ValueKind::Bytes:
        return 4;
    case ValueKind::Array:
    case ValueKind::Reference:
        return 5;
    default:
        return 2;
    }
}

QString formatDouble(double v, int digits) {
    // Negative zero ends here too and prints without a sign.
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', digits);
}

std::weak_ordering fromInt(int c) {
    return c < 0 ? std::weak_ordering::less
                 : (c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

template <typename T> std::weak_ordering order(T a, T b) {
    return a < b ? std::weak_ordering::less
                 : (b < a ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

} // namespace

QString kindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::Empty:
        return QStringLiteral("Empty");
    case ValueKind::Null:
        return QStringLiteral("Null");
    case ValueKind::Boolean:
        return QStringLiteral("Boolean");
    case ValueKind::Int8:
        return QStringLiteral("Int8");
    case ValueKind::Int16:
        return QStringLiteral("Int16");
    case ValueKind::Int32:
        return QStringLiteral("Int32");
    case ValueKind::Int64:
        return QStringLiteral("Int64");
    case ValueKind::UInt8:
        return QStringLiteral("UInt8");
    case ValueKind::UInt16:
        return QStringLiteral("UInt16");
    case ValueKind::UInt32:
        return QStringLiteral("UInt32");
    case ValueKind::UInt64:
        return QStringLiteral("UInt64");
    case ValueKind::Float32:
        return QStringLiteral("Float32");
    case ValueKind::Float64:
        return QStringLiteral("Float64");
    case ValueKind::Currency:
        return QStringLiteral("Currency");
    case ValueKind::DateTime:
        return QStringLiteral("DateTime");
    case ValueKind::AnsiText:
        return QStringLiteral("AnsiText");
    case ValueKind::WideText:
        return QStringLiteral("WideText");
    case ValueKind::SystemText:
        return QStringLiteral("SystemText");
    case ValueKind::Bytes:
        return QStringLiteral("Bytes");
    case ValueKind::Array:
        return QStringLiteral("Array");
    case ValueKind::Reference:
        return QStringLiteral("Reference");
    }
    return QStringLiteral("Unknown");
}

// Rounds to the nearest tick, halves away from zero. NaN and the infinities fail the finite test.
// The upper bound is exclusive because 2^63 is one more than the largest 64-bit integer, while
// -2^63 itself still fits.
Currency Currency::fromDouble(double value) {
    const double ticks = std::round(value * ticksPerUnit);
    if (!std::isfinite(ticks) || ticks >= twoPow63 || ticks < -twoPow63)
        outOfRange(formatDouble(value, 15), ValueKind::Currency);
    return Currency(static_cast<qint64>(ticks));
}

QString Currency::toString() const {
    // The subtraction is done unsigned because the lowest 64-bit value has no positive
    // counterpart: negating it as signed would overflow, whereas here it gives 2^63.
    const quint64 magnitude =
        ticks_ < 0 ? quint64(0) - static_cast<quint64>(ticks_) : static_cast<quint64>(ticks_);
    QString text = QString::number(magnitude / ticksPerUnit);
    if (const quint64 fraction = magnitude % ticksPerUnit; fraction != 0) {
        // The padding keeps the zeros behind the point. With 10000 ticks to the unit, 120500 ticks
        // leave a fraction of 500, which becomes "0500", then "05", and the text is 12.05.
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    // The sign is added last, since a value such as -0.5 has a whole part of 0 that could not
    // carry it.
    return ticks_ < 0 ? QLatin1Char('-') + text : text;
}

Value Value::null() {
    return Value(ValueKind::Null);
}
Value Value::boolean(bool v) {
    return Value(ValueKind::Boolean, v);
}
Value Value::int8(std::int8_t v) {
    return Value(ValueKind::Int8, std::int64_t(v));
}
Value Value::int16(std::int16_t v) {
    return Value(ValueKind::Int16, std::int64_t(v));
}
Value Value::int32(std::int32_t v) {
    return Value(ValueKind::Int32, std::int64_t(v));
}
Value Value::int64(std::int64_t v) {
    return Value(ValueKind::Int64, v);
}
Value Value::uint8(std::uint8_t v) {
    return Value(ValueKind::UInt8, std::uint64_t(v));
}
Value Value::uint16(std::uint16_t v) {
    return Value(ValueKind::UInt16, std::uint64_t(v));
}
Value Value::uint32(std::uint32_t v) {
    return Value(ValueKind::UInt32, std::uint64_t(v));
}
Value Value::uint64(std::uint64_t v) {
    return Value(ValueKind::UInt64, v);
}
// Every float is exact as a double, so both floating kinds share scalar_.d; the kind still decides
// how many digits toString() shows.
Value Value::float32(float v) {
    return Value(ValueKind::Float32, double(v));
}
Value Value::float64(double v) {
    return Value(ValueKind::Float64, v);
}
Value Value::currency(Currency v) {
    return Value(ValueKind::Currency, std::int64_t(v.ticks()));
}
Value Value::dateTime(double days) {
    return Value(ValueKind::DateTime, days);
}
Value Value::date(QDate date) {
    return dateTime(daysFromDate(date));
}
Value Value::dateTime(const QDateTime& dateTime) {
    return Value::dateTime(daysFromDateTime(dateTime));
}
Value Value::ansiText(const QString& v) {
    return Value(ValueKind::AnsiText, v);
}
Value Value::text(const QString& v) {
    return Value(ValueKind::WideText, v);
}
Value Value::systemText(const QString& v) {
    return Value(ValueKind::SystemText, v);
}
// Packs the bytes two to a UTF-16 unit into text_ and keeps their true number in scalar_.i. Three
// bytes take (3 + 1) / 2 = 2 units, and the unused last byte stays zero from the fill, which lets
// operator== compare the units directly. The content is not readable text.
Value Value::bytes(const QByteArray& v) {
    Value value(ValueKind::Bytes);
    value.scalar_.i = v.size();
    value.text_ = QString((v.size() + 1) / 2, QChar(0));
    std::memcpy(value.text_.data(), v.constData(), std::size_t(v.size()));
    return value;
}
// A tag has a kind but no content, so two of the same kind are equal.
Value Value::arrayTag() {
    return Value(ValueKind::Array);
}
Value Value::referenceTag() {
    return Value(ValueKind::Reference);
}

// Boolean and DateTime do not count as numbers, so callers that accept them test for them
// separately.
bool Value::isNumber() const {
    return isInteger() || kind_ == ValueKind::Float32 || kind_ == ValueKind::Float64 ||
           kind_ == ValueKind::Currency;
}

bool Value::isInteger() const {
    return isSigned(kind_) || isUnsigned(kind_);
}

bool Value::isText() const {
    return kind_ == ValueKind::AnsiText || kind_ == ValueKind::WideText ||
           kind_ == ValueKind::SystemText;
}

// A number is true when it is not zero. Text must spell true or false, so the text "1" is refused
// although the number 1 is true. Date-times, missing values and bytes throw.
bool Value::toBool() const {
    if (kind_ == ValueKind::Boolean)
        return scalar_.b;
    if (isNumber())
        return toDouble() != 0;
    if (isText()) {
        const QString text = text_.trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        throw DbError(QStringLiteral("'%1' is not a valid Boolean value").arg(text));
    }
    cannotConvert(kind_, QStringLiteral("Boolean"));
}

std::int64_t Value::toInt64() const {
    if (isSigned(kind_))
        return scalar_.i;
    if (isUnsigned(kind_)) {
        const std::uint64_t v = scalar_.u;
        if (v > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            outOfRange(QString::number(v), ValueKind::Int64);
        return std::int64_t(v);
    }
    if (kind_ == ValueKind::Currency) {
        const std::int64_t ticks = scalar_.i;
        if (ticks % Currency::ticksPerUnit != 0)
            throw DbError(QStringLiteral("Value %1 is not a whole number")
                              .arg(Currency::fromTicks(ticks).toString()));
        return ticks / Currency::ticksPerUnit;
    }
    if (isText()) {
        const QString text = text_.trimmed();
        bool ok = false;
        const qlonglong v = text.toLongLong(&ok, 10);
        if (!ok)
            throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return v;
    }
    const double v = toDouble();
    // NaN is unequal to itself and is refused here; an infinity passes this test and is caught by
    // the range check below.
    if (std::trunc(v) != v)
        throw DbError(QStringLiteral("Value %1 is not a whole number").arg(formatDouble(v, 15)));
    // Must come before the cast, which is undefined for a double outside the 64-bit range.
    if (v >= twoPow63 || v < -twoPow63)
        outOfRange(formatDouble(v, 15), ValueKind::Int64);
    return static_cast<std::int64_t>(v);
}

std::int32_t Value::toInt32() const {
    const std::int64_t v = toInt64();
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        outOfRange(QString::number(v), ValueKind::Int32);
    return std::int32_t(v);
}

// Integers beyond 2^53 may be rounded to the nearest double. Boolean, missing, bytes and tag
// values throw, so callers wanting Null to pass must check for it first.
double Value::toDouble() const {
    if (isSigned(kind_))
        return double(scalar_.i);
    if (isUnsigned(kind_))
        return double(scalar_.u);
    switch (kind_) {
    case ValueKind::Float32:
    case ValueKind::Float64:
    case ValueKind::DateTime:
        return scalar_.d;
    case ValueKind::Currency:
        return Currency::fromTicks(scalar_.i).toDouble();
    default:
        break;
    }
    if (isText()) {
        const QString text = text_.trimmed();
        bool ok = false;
        const double v = text.toDouble(&ok);
        // The finite test also refuses words such as "inf" and "nan", which the parser itself
        // accepts.
        if (!ok || !std::isfinite(v))
            throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return v;
    }
    cannotConvert(kind_, QStringLiteral("a number"));
}

// A plain number is taken as a day count, the same unit a DateTime stores; text is parsed.
double Value::toDateTime() const {
    if (kind_ == ValueKind::DateTime)
        return scalar_.d;
    if (isText())
        return parseDays(text_);
    if (isNumber())
        return toDouble();
    cannotConvert(kind_, QStringLiteral("a date-time"));
}

QDate Value::toDate() const {
    return dateFromDays(toDateTime());
}

QDateTime Value::toQDateTime() const {
    return dateTimeFromDays(toDateTime());
}

Currency Value::toCurrency() const {
    if (kind_ == ValueKind::Currency)
        return Currency::fromTicks(scalar_.i);
    if (isInteger()) {
        const std::int64_t v = toInt64();
        // The limits are divided instead of multiplying the value, since the product could
        // overflow before it was tested.
        if (v > std::numeric_limits<std::int64_t>::max() / Currency::ticksPerUnit ||
            v < std::numeric_limits<std::int64_t>::min() / Currency::ticksPerUnit)
            outOfRange(QString::number(v), ValueKind::Currency);
        return Currency::fromTicks(v * Currency::ticksPerUnit);
    }
    // Floating point values, and text by way of its double value, are rounded to the nearest tick.
    return Currency::fromDouble(toDouble());
}

// Unlike the numeric readers this one accepts missing values and gives a null string for them.
// Bytes and the tag kinds throw.
QString Value::toString() const {
    if (isSigned(kind_))
        return QString::number(scalar_.i);
    if (isUnsigned(kind_))
        return QString::number(scalar_.u);
    if (isText())
        return text_;
    switch (kind_) {
    case ValueKind::Empty:
    case ValueKind::Null:
        return QString();
    case ValueKind::Boolean:
        return scalar_.b ? QStringLiteral("True") : QStringLiteral("False");
    // A float widened to double shows digits it never had: 0.1 would print as 0.100000001490116
    // with 15 digits, but as 0.1 with 7.
    case ValueKind::Float32:
        return formatDouble(scalar_.d, 7);
    case ValueKind::Float64:
        return formatDouble(scalar_.d, 15);
    case ValueKind::Currency:
        return toCurrency().toString();
    case ValueKind::DateTime:
        return formatDays(scalar_.d);
    default:
        cannotConvert(kind_, QStringLiteral("text"));
    }
}

QByteArray Value::toBytes() const {
    if (kind_ != ValueKind::Bytes)
        cannotConvert(kind_, QStringLiteral("bytes"));
    // The length comes from scalar_.i, because text_ may hold one padding byte more.
    return QByteArray(byteData(), qsizetype(scalar_.i));
}

// A missing value comes back unchanged whatever the target, so Null never turns into 0 or an empty
// text. Otherwise the target picks the reader, and a value that does not fit throws.
Value Value::convertedTo(ValueKind target) const {
    if (isMissing() || kind_ == target)
        return *this;
    // Checks before the narrowing casts below: 300 for Int8 throws, where the bare cast would give
    // 44.
    const auto signedInRange = [&](std::int64_t low, std::int64_t high) {
        const std::int64_t v = toInt64();
        if (v < low || v > high)
            outOfRange(QString::number(v), target);
        return v;
    };
    // Has three ways in because no single reader covers the range. Unsigned values are taken as
    // they are, since toInt64() would refuse those above 2^63 - 1; signed integers, text and
    // currency go through toInt64() and must not be negative; floating point values are checked
    // against 2^64 directly.
    const auto unsignedInRange = [&](std::uint64_t high) {
        std::uint64_t v = 0;
        if (isUnsigned(kind_)) {
            v = scalar_.u;
        } else if (isSigned(kind_) || isText() || kind_ == ValueKind::Currency) {
            const std::int64_t s = toInt64();
            if (s < 0)
                outOfRange(QString::number(s), target);
            v = std::uint64_t(s);
        } else {
            const double d = toDouble();
            if (std::trunc(d) != d)
                throw DbError(
                    QStringLiteral("Value %1 is not a whole number").arg(formatDouble(d, 15)));
            if (d < 0 || d >= twoPow64)
                outOfRange(formatDouble(d, 15), target);
            v = static_cast<std::uint64_t>(d);
        }
        if (v > high)
            outOfRange(QString::number(v), target);
        return v;
    };
    switch (target) {
    case ValueKind::Empty:
        return Value();
    case ValueKind::Null:
        return null();
    case ValueKind::Boolean:
        return boolean(toBool());
    case ValueKind::Int8:
        return int8(std::int8_t(signedInRange(INT8_MIN, INT8_MAX)));
    case ValueKind::Int16:
        return int16(std::int16_t(signedInRange(INT16_MIN, INT16_MAX)));
    case ValueKind::Int32:
        return int32(std::int32_t(signedInRange(INT32_MIN, INT32_MAX)));
    case ValueKind::Int64:
        return int64(toInt64());
    case ValueKind::UInt8:
        return uint8(std::uint8_t(unsignedInRange(UINT8_MAX)));
    case ValueKind::UInt16:
        return uint16(std::uint16_t(unsignedInRange(UINT16_MAX)));
    case ValueKind::UInt32:
        return uint32(std::uint32_t(unsignedInRange(UINT32_MAX)));
    case ValueKind::UInt64:
        return uint64(unsignedInRange(UINT64_MAX));
    case ValueKind::Float32: {
        const double v = toDouble();
        // fabs covers both signs, and an infinity is refused along with values like 1e39.
        if (std::fabs(v) > FLT_MAX)
            outOfRange(formatDouble(v, 15), target);
        return float32(float(v));
    }
    case ValueKind::Float64:
        return float64(toDouble());
    case ValueKind::Currency:
        return currency(toCurrency());
    case ValueKind::DateTime:
        return dateTime(toDateTime());
    case ValueKind::AnsiText:
        return ansiText(toString());
    case ValueKind::WideText:
        return text(toString());
    case ValueKind::SystemText:
        return systemText(toString());
    // A Bytes value has already been returned above, so any value arriving here makes toBytes()
    // throw.
    case ValueKind::Bytes:
        return bytes(toBytes());
    case ValueKind::Array:
    case ValueKind::Reference:
        break;
    }
    cannotConvert(kind_, kindName(target));
}

// Stricter than compare(): Int32 5 and Int64 5 are not equal here, though compare() calls them
// equivalent. Text must match in case. Two Nulls are equal, unlike in SQL.
bool operator==(const Value& a, const Value& b) {
    if (a.kind_ != b.kind_)
        return false;
    if (isSigned(a.kind_) || a.kind_ == ValueKind::Currency)
        return a.scalar_.i == b.scalar_.i;
    if (isUnsigned(a.kind_))
        return a.scalar_.u == b.scalar_.u;
    switch (a.kind_) {
    case ValueKind::Boolean:
        return a.scalar_.b == b.scalar_.b;
    case ValueKind::Float32:
    case ValueKind::Float64:
    case ValueKind::DateTime:
        return a.scalar_.d == b.scalar_.d;
    case ValueKind::AnsiText:
    case ValueKind::WideText:
    case ValueKind::SystemText:
        return a.text_ == b.text_;
    case ValueKind::Bytes:
        // The length has to be compared too: the single byte 01 and the two bytes 01 00 fill text_
        // identically.
        return a.scalar_.i == b.scalar_.i && a.text_ == b.text_;
    default:
        return true;
    }
}

std::weak_ordering Value::compare(const Value& a, const Value& b, Qt::CaseSensitivity cs) {
    // Sorting compares mostly values of one kind: answer those without the general path.
    if (a.kind_ == b.kind_) {
        switch (a.kind_) {
        case ValueKind::Float64:
        case ValueKind::Float32:
        case ValueKind::DateTime:
            return order(a.scalar_.d, b.scalar_.d);
        case ValueKind::Int8:
        case ValueKind::Int16:
        case ValueKind::Int32:
        case ValueKind::Int64:
            return order(a.scalar_.i, b.scalar_.i);
        case ValueKind::WideText:
            return fromInt(a.text_.compare(b.text_, cs));
        // Other kinds, also when both sides share one, are settled by the rank and the steps after
        // it.
        default:
            break;
        }
    }
    const int ra = rankOf(a.kind_);
    const int rb = rankOf(b.kind_);
    // Different ranks decide without a look at the content: any number sorts before any text, even
    // 10 before "9".
    if (ra != rb)
        return order(ra, rb);
    switch (ra) {
    case 0:
    case 5:
        return std::weak_ordering::equivalent;
    case 1:
        return order(a.scalar_.b, b.scalar_.b);
    case 3:
        // Also serves texts of different kinds, such as AnsiText against WideText.
        return fromInt(a.text_.compare(b.text_, cs));
    case 4:
        // Wraps the bytes of a without copying them; the wrapper is gone by the end of the
        // expression, while a still exists.
        return fromInt(QByteArray::fromRawData(a.byteData(), qsizetype(a.scalar_.i))
                           .compare(QByteArrayView(b.byteData(), qsizetype(b.scalar_.i))));
    default:
        break;
    }
    // Numbers: exact between integers (signed against unsigned included) and between
    // currencies; by double value otherwise.
    const bool aSigned = isSigned(a.kind_);
    const bool bSigned = isSigned(b.kind_);
    const bool aUnsigned = isUnsigned(a.kind_);
    const bool bUnsigned = isUnsigned(b.kind_);
    if (aSigned && bSigned)
        return order(a.scalar_.i, b.scalar_.i);
    if (aUnsigned && bUnsigned)
        return order(a.scalar_.u, b.scalar_.u);
    if (aSigned && bUnsigned) {
        // A negative number is below every unsigned one. Without this test the cast would turn -1
        // into 2^64 - 1 and sort it last.
        const std::int64_t s = a.scalar_.i;
        return s < 0 ? std::weak_ordering::less : order(std::uint64_t(s), b.scalar_.u);
    }
    // Reuses the branch above with the sides swapped; comparing 0 with the answer turns less into
    // greater and back.
    if (aUnsigned && bSigned)
        return 0 <=> compare(b, a, cs);
    if (a.kind_ == ValueKind::Currency && b.kind_ == ValueKind::Currency)
        return order(a.scalar_.i, b.scalar_.i);
    // Reached by floating point values, date-times and mixed pairs, such as a currency against an
    // integer.
    return order(a.toDouble(), b.toDouble());
}

std::weak_ordering compareValues(const Value& a, const Value& b) {
    return Value::compare(a, b, Qt::CaseSensitive);
}

// Case matters only between texts; all other kinds compare as in compareValues().
std::weak_ordering compareValuesNoCase(const Value& a, const Value& b) {
    return Value::compare(a, b, Qt::CaseInsensitive);
}

} // namespace r10::db
