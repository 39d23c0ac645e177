/*
 * Recognises SET ROLE by its first two tokens and checks the rest by position: the role at index
 * 2, IDENTIFIED BY at 3 and 4, the password at 5.
 */
#include "db/oracle/SetRole.h"

#include "db/oracle/TranslationError.h"

namespace r10::db::oracle {

namespace {

bool isWord(const Token& t, std::string_view word) {
    return t.kind == TokenKind::Word && t.text == word;
}

} // namespace

std::optional<RoleRequest> parseSetRole(const std::vector<Token>& tokens) {
    if (tokens.size() <= 2 || !isWord(tokens[0], "SET") || !isWord(tokens[1], "ROLE"))
        return std::nullopt;
    const Token& role = tokens[2];
    if (role.kind != TokenKind::Word && role.kind != TokenKind::QuotedIdent)
        throw TranslationError("SET ROLE: a role name was expected");
    // A later index is read only after the token before it has proved not to be End, so the
    // closing End token keeps the lookups in range.
    if (tokens[3].kind == TokenKind::End)
        throw TranslationError("unsupported construct: SET ROLE without IDENTIFIED BY");
    if (!isWord(tokens[3], "IDENTIFIED") || !isWord(tokens[4], "BY"))
        throw TranslationError("SET ROLE: IDENTIFIED BY was expected after the role name");
    const Token& password = tokens[5];
    RoleRequest request;
    request.role = role.text;
    // `text` has the quotes removed here; for a bare word it is folded to upper case, so `raw` is
    // what keeps the password's case.
    if (password.kind == TokenKind::QuotedIdent)
        request.password = password.text;
    else if (password.kind == TokenKind::Word)
        request.password = password.raw;
    else
        throw TranslationError("SET ROLE: the password must be one word or a quoted identifier");
    std::size_t end = 6;
    if (tokens[end].kind == TokenKind::Symbol && tokens[end].text == ";")
        ++end;
    if (tokens[end].kind != TokenKind::End)
        throw TranslationError("SET ROLE: unexpected text after the password");
    return request;
}

} // namespace r10::db::oracle
