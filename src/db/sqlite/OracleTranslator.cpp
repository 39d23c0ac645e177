#include "db/sqlite/OracleTranslator.h"

#include "db/sqlite/SqliteEmitter.h"
#include "db/oracle/Parser.h"
#include "db/oracle/Tokenizer.h"
#include "plantdb/ServerFunctions.h"

namespace r10::db::sqlite {

using namespace oracle;

namespace {

bool isWord(const Token& t, std::string_view word) {
    return t.kind == TokenKind::Word && t.text == word;
}

// SET ROLE <role> IDENTIFIED BY <password>, the password a bare word (kept as written) or a
// quoted identifier. The password reaches the session only as an escaped string literal, and
// no message below may ever include it.
Translation setRole(const std::vector<Token>& tokens) {
    const Token& role = tokens[2];
    if (role.kind != TokenKind::Word && role.kind != TokenKind::QuotedIdent)
        throw TranslationError("SET ROLE: a role name was expected");
    if (tokens[3].kind == TokenKind::End)
        throw TranslationError("unsupported construct: SET ROLE without IDENTIFIED BY");
    if (!isWord(tokens[3], "IDENTIFIED") || !isWord(tokens[4], "BY"))
        throw TranslationError("SET ROLE: IDENTIFIED BY was expected after the role name");
    const Token& password = tokens[5];
    std::string_view secret;
    if (password.kind == TokenKind::QuotedIdent)
        secret = password.text;
    else if (password.kind == TokenKind::Word)
        secret = password.raw;
    else
        throw TranslationError("SET ROLE: the password must be one word or a quoted identifier");
    std::size_t end = 6;
    if (tokens[end].kind == TokenKind::Symbol && tokens[end].text == ";")
        ++end;
    if (tokens[end].kind != TokenKind::End)
        throw TranslationError("SET ROLE: unexpected text after the password");

    Translation t;
    t.sql = "SELECT ";
    t.sql += plantdb::fn::setRole;
    t.sql += '(';
    appendQuoted(t.sql, role.text, '\'');
    t.sql += ", ";
    appendQuoted(t.sql, secret, '\'');
    t.sql += ')';
    t.cacheable = false;
    return t;
}

} // namespace

Translation translate(std::string_view serverSql, const Catalog& catalog) {
    const std::vector<Token> tokens = tokenize(serverSql);
    if (tokens.size() > 2 && isWord(tokens[0], "SET") && isWord(tokens[1], "ROLE"))
        return setRole(tokens);
    ast::Statement statement = parseStatement(tokens);
    Emitted emitted = emitStatement(statement, tokens, catalog);
    Translation t;
    t.sql = std::move(emitted.sql);
    t.columnHints = std::move(emitted.columnHints);
    return t;
}

} // namespace r10::db::sqlite
