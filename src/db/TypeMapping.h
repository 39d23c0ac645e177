#pragma once

// The connection's type-mapping rules: how a server column type becomes the type in which its
// values reach the datasets. First matching rule wins:
//
//   NUMBER(p,s) with s in 1..38           -> Float64
//   NUMBER(p,0) or NUMBER(p), p in 0..2   -> Int8
//                             p in 3..4   -> Int16
//                             p in 5..8   -> Int32
//   DATE                                  -> DateTime
//
// Everything else keeps the driver's type: other numbers (NUMBER(10), NUMBER without
// precision, numeric expressions) are Float64, text is WideText (with the declared size),
// binary is Bytes, and a column with nothing to tell its type is WideText.

#include "db/Driver.h"
#include "db/ResultSet.h"

namespace r10::db {

FieldDef deliveredField(const DriverColumn& column);

// Converts a value as the driver read it to the field's type. Whole-number fields round half
// away from zero, as the server does when it stores into a scale-0 column. Throws DbError,
// naming the column, for a value that does not fit (text in a number column, 40000 in a
// NUMBER(4) column).
Value deliveredValue(const Value& raw, const FieldDef& field);

// The whole result: fields and every row mapped.
ResultSet mapResult(DriverResult&& result);

} // namespace r10::db
