#pragma once

// What PostgreSQL's column types are to the module: a column's type OID and modifier as the
// server type the type-mapping rules read (numeric(p,s) with its precision and scale,
// varchar(n) with its length, timestamp as DATE). Needs no client library.

#include "db/BoundValue.h"
#include "db/FieldType.h"

namespace r10::db::postgres {

// pg_type.oid, as libpq's Oid.
using Oid = unsigned int;

// Type OIDs of the built-in types the driver tells apart (pg_type.oid).
namespace oid {
inline constexpr Oid boolean = 16;
inline constexpr Oid bytea = 17;
inline constexpr Oid name = 19;
inline constexpr Oid int8 = 20;
inline constexpr Oid int2 = 21;
inline constexpr Oid int4 = 23;
inline constexpr Oid text = 25;
inline constexpr Oid oid = 26;
inline constexpr Oid float4 = 700;
inline constexpr Oid float8 = 701;
inline constexpr Oid unknown = 705;
inline constexpr Oid bpchar = 1042;
inline constexpr Oid varchar = 1043;
inline constexpr Oid date = 1082;
inline constexpr Oid timestamp = 1114;
inline constexpr Oid timestamptz = 1184;
inline constexpr Oid numeric = 1700;
inline constexpr Oid voidType = 2278;
} // namespace oid

ServerType columnType(Oid type, int modifier);

// The type a value of this kind is bound with on PostgreSQL (numbers as exact numeric), by OID
// for libpq and by name for a statement text that casts its markers; {0, nullptr} for a value
// typed by its place in the statement.
struct BindType {
    Oid oid = 0;
    const char* name = nullptr;
};
BindType bindType(BoundValue::Kind kind);

} // namespace r10::db::postgres
