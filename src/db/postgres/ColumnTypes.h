#pragma once

// A text-format value of a libpq result as the Value the driver delivers (its column's type
// from TypeOids.h).

#include "db/Value.h"
#include "db/postgres/TypeOids.h"

#include <libpq-fe.h>

namespace r10::db::postgres {

// The value of one field of a text-format result. Throws DbError for a date-time it cannot read.
Value columnValue(const PGresult* result, int row, int column);

} // namespace r10::db::postgres
