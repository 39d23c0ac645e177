#pragma once

// The typed rows a statement delivers through a Connection: field definitions after the
// type-mapping rules and one Value per field per row, of the field's kind or Null.

#include "db/FieldType.h"
#include "db/Value.h"

#include <vector>

namespace r10::db {

using Row = std::vector<Value>;

struct ResultSet {
    std::vector<FieldDef> fields; // empty for a statement that yields no rows
    std::vector<Row> rows;
    qint64 rowsAffected = 0;
};

} // namespace r10::db
