#pragma once

// Translation of the plant server's SQL dialect (Oracle-style SQL and anonymous PL/SQL blocks)
// into the SQL that an embedded plant database session understands (see
// plantdb/ServerSession.h and plantdb/ServerFunctions.h for that dialect).
//
// A tokenizer-based rewriter: statements are never matched against a table of known texts, so
// statements assembled at run time translate as well as fixed ones.

#include "db/oracle/Catalog.h"
#include "db/oracle/TranslationError.h"

#include <string>
#include <string_view>
#include <vector>

namespace r10::db::sqlite {

using oracle::Catalog;
using oracle::TranslationError;

// Type of a top-level result column that the translated SQL cannot tell by itself (SQLite
// reports no declared type for expressions such as SYSDATE).
enum class ColumnHint { None, Date };

struct Translation {
    std::string sql;                     // the statement for the embedded session
    std::vector<ColumnHint> columnHints; // one per top-level result column; empty if unknown
    bool cacheable = true;               // false when the text holds a secret (SET ROLE)
};

// Named parameters come out as ":NAME" in upper case, so that ":Id_Camara" and ":ID_CAMARA" in
// one statement are the same parameter; bind them by their upper-case name.
//
// The result depends only on the text and the catalog, so it may be cached by text (unless
// `cacheable` is false). Nesting is bounded (a TranslationError, not a stack overflow), and the
// time grows linearly with the text.
Translation translate(std::string_view serverSql, const Catalog& catalog);

} // namespace r10::db::sqlite
