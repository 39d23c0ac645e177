#pragma once

// SET ROLE <role> IDENTIFIED BY <password>, the statement that enables the module's
// password-protected role. The password is a bare word (kept as written) or a quoted
// identifier; no message here ever includes it, and every emitter hands it to its engine as a
// value, never as statement text that could be logged.

#include "db/oracle/Tokenizer.h"

#include <optional>
#include <string>
#include <vector>

namespace r10::db::oracle {

struct RoleRequest {
    std::string role; // upper case unless quoted
    std::string password;
};

// nullopt for any statement that is not SET ROLE; a TranslationError for a SET ROLE that the
// server would refuse (no IDENTIFIED BY, a password that is no word, text after it).
std::optional<RoleRequest> parseSetRole(const std::vector<Token>& tokens);

} // namespace r10::db::oracle
