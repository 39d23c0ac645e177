#pragma once

// Writes a parsed statement of the plant server's dialect as PostgreSQL for a database set up
// by the plant server kit (plantdb/postgres/kit-*.sql), with the server's semantics:
//
// - every name quoted as the server spells it (unquoted names upper case), tables with their
//   schema, so result columns come back named as the server names them;
// - KAVRO.CLAUSULA_IN is the session's temporary table (pg_temp."CLAUSULA_IN", created by the
//   kit's LOGON at logon); DUAL is the kit's one-row view;
// - SYSDATE is the kit's server clock "KAVRO_SERVER"."SYSDATE"(), USER the session's user;
// - schema.function and schema.package.routine are "SCHEMA"."ROUTINE" and
//   "SCHEMA"."PACKAGE_ROUTINE", also when written without parentheses; an anonymous block is
//   one SELECT of its procedure calls;
// - old-style outer joins are LEFT JOINs, comma joins CROSS JOINs (so a LEFT JOIN's condition
//   may name any earlier table), derived tables without an alias get one;
// - '/' divides as exact decimal numbers, date +/- days and date - date go through intervals,
//   '||' and CONCAT skip NULLs and give NULL for an empty result (NULL || 'a' = 'a'), '' is
//   NULL, DECODE matches NULL with NULL (IS NOT DISTINCT FROM), SUBSTR, TO_CHAR and numbers
//   written as text follow the server's rules through the kit's routines;
// - text compared with numbers or dates is converted as the server converts it.
//
// Parameters (:NAME, without regard to case) become $1, $2, ...: one number per name, for all
// its occurrences; `markers` says which name each number stands for and the type its place
// asks for, so a driver binds the values typed (and a NULL with a type the server can use).
// For a client that numbers nothing (ODBC) they become '?' instead, one per occurrence, and
// `order` gives the marker of each '?' in turn.

#include "db/oracle/Catalog.h"
#include "db/oracle/EmittedStatement.h"
#include "db/oracle/SyntaxTree.h"
#include "db/oracle/Tokenizer.h"
#include "db/oracle/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace r10::db::postgres {

using Marker = oracle::Marker;
using MarkerStyle = oracle::MarkerStyle;
using PostgresStatement = oracle::EmittedStatement;

// The emitter on its own: `tokens` are those the statement was parsed from (result columns are
// named from them). The statement is rewritten in place while it is written. Throws
// oracle::TranslationError for what it cannot write.
PostgresStatement emitPostgres(oracle::ast::Statement& statement,
                               const std::vector<oracle::Token>& tokens,
                               const oracle::Catalog& catalog,
                               MarkerStyle style = MarkerStyle::Numbered);

// Tokenizes, parses and emits one statement; SET ROLE r IDENTIFIED BY p becomes the kit's role
// gate "KAVRO_SERVER"."SET_ROLE"('R', $1) (or '?') with the password as the fixed value of the
// marker, never in the text.
PostgresStatement translateForPostgres(std::string_view serverSql, const oracle::Catalog& catalog,
                                       MarkerStyle style = MarkerStyle::Numbered);

} // namespace r10::db::postgres
