#pragma once

// A statement as an emitter writes it for one server: its text, the parameters its markers
// stand for and the type each marker's place asks for, so a driver binds the values typed (and
// a NULL with a type the server can use).

#include "db/oracle/Types.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace r10::db::oracle {

struct Marker {
    std::string name;          // the parameter's name, upper case; empty for a fixed value
    Type type = Type::Unknown; // what its place compares with or stores into
    std::optional<std::string> fixedValue; // a text the statement itself supplies (SET ROLE)
};

// How parameters are written: $1, $2, ... (one number per name, for all its occurrences) or
// one '?' per occurrence (ODBC), with `order` giving the marker of each '?' in turn.
enum class MarkerStyle { Numbered, Positional };

struct EmittedStatement {
    std::string sql;
    std::vector<Marker> markers;    // Numbered: $1 is markers[0], ...
    std::vector<std::size_t> order; // Positional: the index into markers of each '?' in turn
    bool cacheable = true;          // false when a marker holds a secret (SET ROLE's password)
};

} // namespace r10::db::oracle
