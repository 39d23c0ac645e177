#pragma once

#include "db/FieldType.h"

#include <map>
#include <set>
#include <string>

namespace r10::db::oracle {

// What the translator needs to know of the server's schema, gathered once per connection.
// `schemas` tells schema.table and schema.function from alias.column; `tables` tells
// schema.table.column from schema.package.function. The column sets give each column's declared
// type by name (upper case); a name declared with different types in different tables is in
// none of them, so its type stays unknown and no conversion is applied to it.
struct Catalog {
    std::set<std::string> tables;        // table names without schema, upper case
    std::set<std::string> schemas;       // schema names (KAVRO, KAVRO_PEC, ...), upper case
    std::set<std::string> dateColumns;   // columns declared DATE
    std::set<std::string> numberColumns; // columns declared NUMBER (or an integer type)
    std::set<std::string> textColumns;   // columns declared VARCHAR2, CHAR, ...
    // Server functions ("SCHEMA.NAME", as the server names them) that also exist as a one-row
    // table function NAME_ROWS, which the server can fold into the calling statement's plan
    // instead of running the function once per row.
    std::set<std::string> rowFunctions;
};

// Gathers the declared type of each column name over all tables of a schema and files the
// names into a Catalog: a name declared DATE in any table is a date column; a name declared as
// a number (or as text) everywhere it occurs is a number (text) column; others get no type.
class DeclaredColumns {
public:
    void add(const std::string& name, ServerType::Kind kind);
    void fileInto(Catalog& catalog) const;

private:
    std::map<std::string, ServerType::Kind> kinds_;
    std::set<std::string> dates_;
};

} // namespace r10::db::oracle
