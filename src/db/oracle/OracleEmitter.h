#pragma once

// Statements for a server of the plant's own dialect, reached through a client that takes '?'
// markers (ODBC): each goes out as the module wrote it, with only its markers (:NAME) rewritten
// as '?', one per occurrence, and the order list saying which parameter each stands for.
// Anonymous blocks (BEGIN ... END;) stay blocks, as the server runs them.
//
// The statement is parsed first, so the server gets only what the module's front end
// understands and a statement the translators would refuse fails alike on every server.
// SET ROLE r IDENTIFIED BY p is checked as every emitter checks it (a password that is no word
// is refused); the server takes no marker there, so the text keeps the password and the
// statement is marked not cacheable: no driver may keep, log or show it.

#include "db/oracle/EmittedStatement.h"

#include <string_view>

namespace r10::db::oracle {

// Throws TranslationError for a statement the front end cannot parse.
EmittedStatement emitOracle(std::string_view serverSql);

} // namespace r10::db::oracle
