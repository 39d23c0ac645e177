#include "db/sqlite/OracleTranslator.h"

#include "db/oracle/Parser.h"
#include "db/oracle/SetRole.h"
#include "db/oracle/Tokenizer.h"
#include "db/sqlite/SqliteEmitter.h"
#include "plantdb/ServerFunctions.h"

namespace r10::db::sqlite {

using namespace oracle;

namespace {

// The password reaches the embedded session only as an escaped string literal of a statement
// that is never cached.
Translation setRole(const RoleRequest& request) {
    Translation t;
    t.sql = "SELECT ";
    t.sql += plantdb::fn::setRole;
    t.sql += '(';
    appendQuoted(t.sql, request.role, '\'');
    t.sql += ", ";
    appendQuoted(t.sql, request.password, '\'');
    t.sql += ')';
    t.cacheable = false;
    return t;
}

} // namespace

Translation translate(std::string_view serverSql, const Catalog& catalog) {
    const std::vector<Token> tokens = tokenize(serverSql);
    if (const std::optional<RoleRequest> role = parseSetRole(tokens))
        return setRole(*role);
    ast::Statement statement = parseStatement(tokens);
    Emitted emitted = emitStatement(statement, tokens, catalog);
    Translation t;
    t.sql = std::move(emitted.sql);
    t.columnHints = std::move(emitted.columnHints);
    return t;
}

} // namespace r10::db::sqlite
