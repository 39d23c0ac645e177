/*
 * Maps each field type to the value kind that stores it, and derives the type's display name from
 * that kind, so names are kept in one place only.
 */
#include "db/FieldType.h"

namespace r10::db {

// The switch has no default, which lets compilers warn when a new FieldType lacks a case.
ValueKind valueKindOf(FieldType type) {
    switch (type) {
    case FieldType::Boolean:
        return ValueKind::Boolean;
    case FieldType::Int8:
        return ValueKind::Int8;
    case FieldType::Int16:
        return ValueKind::Int16;
    case FieldType::Int32:
        return ValueKind::Int32;
    case FieldType::Int64:
        return ValueKind::Int64;
    case FieldType::UInt8:
        return ValueKind::UInt8;
    case FieldType::UInt16:
        return ValueKind::UInt16;
    case FieldType::UInt32:
        return ValueKind::UInt32;
    case FieldType::Float32:
        return ValueKind::Float32;
    case FieldType::Float64:
        return ValueKind::Float64;
    case FieldType::Currency:
        return ValueKind::Currency;
    case FieldType::DateTime:
        return ValueKind::DateTime;
    case FieldType::AnsiText:
        return ValueKind::AnsiText;
    case FieldType::WideText:
        return ValueKind::WideText;
    case FieldType::Bytes:
        return ValueKind::Bytes;
    }
    // Reached only by a number cast to FieldType that matches no enumerator; fieldTypeName then
    // returns the name of the Null kind.
    return ValueKind::Null;
}

QString fieldTypeName(FieldType type) {
    return kindName(valueKindOf(type));
}

} // namespace r10::db
