#pragma once

// Translation of the plant server's SQL dialect (Oracle-style SQL and anonymous PL/SQL blocks)
// into the SQL that an embedded plant database session understands (see
// plantdb/ServerSession.h and plantdb/ServerFunctions.h for that dialect).
//
// A tokenizer-based rewriter: statements are never matched against a table of known texts, so
// statements assembled at run time translate as well as fixed ones.

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace r10::db::sqlite {

// What the translator needs to know of the server's schema, gathered once per connection.
// `schemas` tells schema.table and schema.function from alias.column; `tables` tells
// schema.table.column from schema.package.function; `dateColumns` decides where a text in the
// session date format ('dd/mm/yyyy') is compared as a date.
struct Catalog {
    std::set<std::string> tables;      // table names without schema, upper case
    std::set<std::string> schemas;     // schema names (KAVRO, KAVRO_PEC, ...), upper case
    std::set<std::string> dateColumns; // names of columns declared DATE in any table, upper case
};

// Type of a top-level result column that the translated SQL cannot tell by itself (SQLite
// reports no declared type for expressions such as SYSDATE).
enum class ColumnHint { None, Date };

struct Translation {
    std::string sql;                     // the statement for the embedded session
    std::vector<ColumnHint> columnHints; // one per top-level result column; empty if unknown
    bool cacheable = true;               // false when the text holds a secret (SET ROLE)
};

// Thrown for a statement the translator does not understand; the message names the construct
// (never the statement text, which may hold a password).
class TranslationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Named parameters come out as ":NAME" in upper case, so that ":Id_Camara" and ":ID_CAMARA" in
// one statement are the same parameter; bind them by their upper-case name.
//
// The result depends only on the text and the catalog, so it may be cached by text (unless
// `cacheable` is false). Nesting is bounded (a TranslationError, not a stack overflow), and the
// time grows linearly with the text. Traps: a division by zero gives NULL on the engine where
// the server raises an error; a date text is read as a date only next to a plain DATE column
// (not inside a function call).
Translation translate(std::string_view serverSql, const Catalog& catalog);

} // namespace r10::db::sqlite
