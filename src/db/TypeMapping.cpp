/*
 * Turns what a driver read into the field types and values the datasets get. mapResult() first
 * derives every field from its column, then converts the rows against those fields, so a value's
 * target type depends on the column and not on the value itself.
 */
#include "db/TypeMapping.h"

#include "db/DbError.h"

#include <cmath>

namespace r10::db {

namespace {

FieldType numberType(const ServerType& type) {
    if (type.precision < 0 || type.precision > 38)
        return FieldType::Float64;
    // NUMBER(p) (scale -1 here) is NUMBER(p,0) to the server; any other scale is a decimal.
    if (type.scale != 0 && type.scale != -1)
        return FieldType::Float64;
    // Each limit keeps the largest number of that many digits inside the type: 99 in Int8, 9999 in
    // Int16, 99999999 in Int32.
    if (type.precision <= 2)
        return FieldType::Int8;
    if (type.precision <= 4)
        return FieldType::Int16;
    if (type.precision <= 8)
        return FieldType::Int32;
    return FieldType::Float64;
}

bool isWholeNumberType(FieldType type) {
    return type == FieldType::Int8 || type == FieldType::Int16 || type == FieldType::Int32;
}

} // namespace

FieldDef deliveredField(const DriverColumn& column) {
    FieldDef field;
    field.name = column.name;
    switch (column.type.kind) {
    case ServerType::Kind::Number:
        field.type = numberType(column.type);
        break;
    case ServerType::Kind::Date:
        field.type = FieldType::DateTime;
        break;
    case ServerType::Kind::Blob:
        field.type = FieldType::Bytes;
        break;
    case ServerType::Kind::Text:
    case ServerType::Kind::Unknown:
        field.type = FieldType::WideText;
        field.size = column.type.size;
        break;
    }
    return field;
}

Value deliveredValue(const Value& raw, const FieldDef& field) {
    if (raw.isMissing())
        return Value::null();
    try {
        if (isWholeNumberType(field.type) && raw.kind() == ValueKind::Float64) {
            // Rounding comes first because the conversion to an integer kind refuses fractions:
            // 2.5 becomes 3 and -2.5 becomes -3.
            const double rounded = std::round(raw.toDouble());
            return Value::float64(rounded).convertedTo(valueKindOf(field.type));
        }
        // convertedTo() would try to parse the text as a date, so it is refused beforehand.
        if (field.type == FieldType::DateTime && raw.isText())
            throw DbError(QStringLiteral("a text is not a date value"));
        // convertedTo() has no way from text to bytes; the text's UTF-8 form is taken here.
        if (field.type == FieldType::Bytes && raw.isText())
            return Value::bytes(raw.toString().toUtf8());
        return raw.convertedTo(valueKindOf(field.type));
    } catch (const DbError& e) {
        // Conversion errors do not know the column, so its name is put in front.
        throw DbError(QStringLiteral("Column '%1': %2").arg(field.name, e.message()));
    }
}

ResultSet mapResult(DriverResult&& result) {
    ResultSet mapped;
    mapped.rowsAffected = result.rowsAffected;
    mapped.fields.reserve(result.columns.size());
    for (const DriverColumn& column : result.columns)
        mapped.fields.push_back(deliveredField(column));
    // Each row is converted where it lies: a large result never exists twice.
    mapped.rows = std::move(result.rows);
    for (Row& row : mapped.rows) {
        // Gives the row one value per field, so the index below is valid in both.
        row.resize(mapped.fields.size());
        for (std::size_t i = 0; i < mapped.fields.size(); ++i)
            row[i] = deliveredValue(row[i], mapped.fields[i]);
    }
    return mapped;
}

} // namespace r10::db
