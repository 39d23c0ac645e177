/*
 * Translates between PostgreSQL's type numbers and the module's kinds in both directions: result
 * columns to the kinds the mapping rules know, and bound values to the types sent with them.
 */
#include "db/postgres/TypeOids.h"

namespace r10::db::postgres {
namespace {

// numeric's modifier packs precision and scale after a 4-byte header.
constexpr int kModifierHeader = 4;

} // namespace

ServerType columnType(Oid type, int modifier) {
    ServerType server;
    switch (type) {
    case oid::numeric:
        server.kind = ServerType::Kind::Number;
        // For numeric(10,2) the modifier is 655366: less the header that is 655362, whose upper
        // half is 10 and lower half 2. A plain numeric has modifier -1 and keeps ServerType's
        // default precision and scale.
        if (modifier >= kModifierHeader) {
            server.precision = ((modifier - kModifierHeader) >> 16) & 0xffff;
            server.scale = (modifier - kModifierHeader) & 0xffff;
        }
        break;
    case oid::int2:
    case oid::int4:
    case oid::int8:
    case oid::oid:
    case oid::float4:
    case oid::float8:
    case oid::boolean:
        server.kind = ServerType::Kind::Number;
        break;
    case oid::date:
    case oid::timestamp:
    case oid::timestamptz:
        server.kind = ServerType::Kind::Date;
        break;
    case oid::varchar:
    case oid::bpchar:
        server.kind = ServerType::Kind::Text;
        // varchar(40) has modifier 44, giving 40; without a declared length the modifier is -1 and
        // the size 0.
        server.size = modifier >= kModifierHeader ? modifier - kModifierHeader : 0;
        break;
    case oid::bytea:
        server.kind = ServerType::Kind::Blob;
        break;
    // There is no value to type, so the default kind stays.
    case oid::voidType:
        break;
    default: // text, name, unknown and every other type arrive as their text form
        server.kind = ServerType::Kind::Text;
        break;
    }
    return server;
}

BindType bindType(BoundValue::Kind kind) {
    switch (kind) {
    case BoundValue::Kind::Number:
        return {oid::numeric, "numeric"};
    case BoundValue::Kind::Timestamp:
        return {oid::timestamp, "timestamp"};
    case BoundValue::Kind::Text:
        return {oid::text, "text"};
    case BoundValue::Kind::Bytes:
        return {oid::bytea, "bytea"};
    case BoundValue::Kind::Unknown:
        break;
    }
    return {};
}

} // namespace r10::db::postgres
