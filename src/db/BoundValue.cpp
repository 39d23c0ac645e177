/*
 * Turns the markers of a statement into typed values that a driver can bind. markerValue finds the
 * value behind a marker's name, and boundValue picks the kind to send from the value itself,
 * asking the type of the marker's place only for NULLs and texts. The result starts out as NULL:
 * the early returns leave it so, and the cases that break out of the switch reach the line that
 * clears the flag.
 */
#include "db/BoundValue.h"

#include "db/DbError.h"

#include <QLocale>

namespace r10::db {
namespace {

BoundValue::Kind nullKind(oracle::Type type) {
    switch (type) {
    case oracle::Type::Number:
        return BoundValue::Kind::Number;
    case oracle::Type::Date:
        return BoundValue::Kind::Timestamp;
    case oracle::Type::Text:
        return BoundValue::Kind::Text;
    default:
        return BoundValue::Kind::Unknown;
    }
}

} // namespace

// A fixed value wins over a parameter of the same name; among the parameters the first match
// counts.
Value markerValue(const std::string& name, const std::optional<std::string>& fixedValue,
                  const std::vector<Parameter>& parameters) {
    if (fixedValue)
        return Value::text(QString::fromStdString(*fixedValue));
    const QString wanted = QString::fromStdString(name);
    for (const Parameter& parameter : parameters)
        if (parameter.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return parameter.value;
    return Value::null();
}

BoundValue boundValue(const Value& value, oracle::Type placeType, const QString& name) {
    BoundValue bound;
    switch (value.kind()) {
    case ValueKind::Empty:
    case ValueKind::Null:
        bound.kind = nullKind(placeType);
        return bound;
    case ValueKind::Boolean:
        bound.kind = BoundValue::Kind::Number;
        bound.data = value.toBool() ? "1" : "0";
        break;
    case ValueKind::Float32:
    case ValueKind::Float64:
        bound.kind = BoundValue::Kind::Number;
        // The shortest text that reads back as the same double: 0.1 stays 0.1.
        bound.data =
            QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
        break;
    case ValueKind::DateTime:
        bound.kind = BoundValue::Kind::Timestamp;
        bound.timestamp = value.toQDateTime();
        // The date-time is kept in both forms, as a QDateTime and as text such as 2024-03-05
        // 14:07:09.250.
        bound.data = bound.timestamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        break;
    case ValueKind::AnsiText:
    case ValueKind::WideText:
        bound.data = value.toString().toUtf8();
        // The server counts an empty text as NULL: a NULL of its place's type, or of text.
        if (bound.data.isEmpty()) {
            // An empty text for a Number place becomes a NULL number. Where the place gives no
            // usable type it becomes a NULL text, while a Null value stays Unknown there.
            bound.kind = nullKind(placeType);
            if (bound.kind == BoundValue::Kind::Unknown)
                bound.kind = BoundValue::Kind::Text;
            return bound;
        }
        // The characters are not parsed here: "12.5" for a Number place goes out unchanged, marked
        // as a number.
        bound.kind =
            placeType == oracle::Type::Number ? BoundValue::Kind::Number : BoundValue::Kind::Text;
        break;
    case ValueKind::Bytes:
        bound.kind = BoundValue::Kind::Bytes;
        bound.data = value.toBytes();
        break;
    case ValueKind::SystemText:
    case ValueKind::Array:
    case ValueKind::Reference:
        throw DbError(QStringLiteral("Parameter '%1': a value of kind %2 cannot be sent to "
                                     "the server")
                          .arg(name, kindName(value.kind())));
    default: // integers and currency, in their exact decimal text
        bound.kind = BoundValue::Kind::Number;
        bound.data = value.toString().toLatin1();
        break;
    }
    bound.isNull = false;
    return bound;
}

} // namespace r10::db
