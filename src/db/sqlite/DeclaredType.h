#pragma once

// Reads a column's declared type as the engine reports it ("NUMBER(10,2)", "DATE",
// "VARCHAR2(40)", "BLOB") into a ServerType. A declaration it does not recognise, or none,
// gives Kind::Unknown.

#include "db/FieldType.h"

namespace r10::db::sqlite {

ServerType parseDeclaredType(const char* declared);

} // namespace r10::db::sqlite
