#pragma once

// Types of dataset fields and of the columns a statement delivers, and the column type a driver
// reports for each result column before the connection's type-mapping rules apply.

#include "db/Value.h"

#include <QString>

namespace r10::db {

enum class FieldType {
    Boolean,
    Int8,
    Int16,
    Int32,
    Int64,
    UInt8,
    UInt16,
    UInt32,
    Float32,
    Float64,
    Currency,
    DateTime,
    AnsiText,
    WideText,
    Bytes,
};

// The value kind a field of this type holds.
ValueKind valueKindOf(FieldType type);
QString fieldTypeName(FieldType type);

// A field's definition: name, type and, for text fields, the size in characters (0: unbounded).
struct FieldDef {
    QString name;
    FieldType type = FieldType::WideText;
    int size = 0;
};

// A result column's type as the server declares it (NUMBER(10,2), DATE, VARCHAR2(40), ...).
// Precision and scale are -1 when the declaration does not give them (NUMBER without
// precision, expressions).
struct ServerType {
    enum class Kind {
        Unknown, // no declared type and no value to tell (an expression that is always NULL)
        Number,
        Date,
        Text,
        Blob,
    };
    Kind kind = Kind::Unknown;
    int precision = -1;
    int scale = -1;
    int size = 0; // characters of a text column, 0 when not declared
};

} // namespace r10::db
