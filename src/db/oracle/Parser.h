#pragma once

// Parses the tokens of one statement in the plant server's dialect: SELECT (with WITH, set
// operators, ORDER BY), INSERT, UPDATE, DELETE (with or without FROM) and anonymous blocks made
// of procedure calls (BEGIN p(...); ... END;). SET ROLE is not handled here.
//
// Throws TranslationError naming the construct it does not understand ("unsupported
// construct: CONNECT BY", "unexpected end of statement", ...). Nesting deeper than
// kMaxNestingDepth levels is refused, so hostile input cannot exhaust the stack.

#include "db/oracle/SyntaxTree.h"
#include "db/oracle/Tokenizer.h"

#include <vector>

namespace r10::db::oracle {

inline constexpr int kMaxNestingDepth = 200;

// `tokens` ends with an End token, as tokenize() returns them.
ast::Statement parseStatement(const std::vector<Token>& tokens);

} // namespace r10::db::oracle
