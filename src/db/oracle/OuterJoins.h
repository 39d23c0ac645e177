#pragma once

// Turns the server's old-style outer joins of one query block into LEFT JOINs.
//
// A table whose columns carry (+) in top-level WHERE conditions becomes
// "LEFT JOIN <table> <alias> ON <those conditions>", placed after the other FROM entries (and
// after the outer-joined tables its conditions depend on); the other conditions stay in WHERE.
// Nested blocks are not touched: each is rewritten on its own.
//
// Throws TranslationError for what the server itself refuses or what cannot be placed: (+) on
// an unqualified column, inside OR, on two tables in one condition, together with JOIN syntax,
// or outer joins that depend on each other in a circle.

#include "db/oracle/SyntaxTree.h"

#include <set>
#include <string>

namespace r10::db::oracle {

// `schemas` tells schema.table.column apart from package.function paths.
void rewriteOuterJoins(ast::SelectBlock& block, const std::set<std::string>& schemas);

} // namespace r10::db::oracle
