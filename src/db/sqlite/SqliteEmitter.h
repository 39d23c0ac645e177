#pragma once

// Writes a parsed statement of the plant server's dialect as SQL for an embedded plant database
// session (plantdb/ServerSession.h), rewriting what the two dialects do differently: server
// built-ins become ORA_* functions, DECODE and NVL become CASE and IFNULL, || becomes
// ORA_CONCAT, / divides as decimal numbers, old-style outer joins become LEFT JOINs, schema
// prefixes are dropped, package paths become function names, ORDER BY puts NULLs where the
// server does, date-format text compared with a DATE column becomes a date value, and
// unaliased result columns get the names the server gives them.
//
// The output is one line, keywords and unquoted names in upper case.

#include "db/oracle/DialectWriter.h"
#include "db/oracle/SyntaxTree.h"
#include "db/oracle/Tokenizer.h"
#include "db/sqlite/OracleTranslator.h"

#include <string>
#include <string_view>
#include <vector>

namespace r10::db::sqlite {

using oracle::appendQuoted;

struct Emitted {
    std::string sql;
    std::vector<ColumnHint> columnHints; // see Translation::columnHints
};

// `tokens` are those the statement was parsed from (result columns are named from them). The
// statement is rewritten in place while it is written.
Emitted emitStatement(oracle::ast::Statement& statement, const std::vector<oracle::Token>& tokens,
                      const Catalog& catalog);

} // namespace r10::db::sqlite
