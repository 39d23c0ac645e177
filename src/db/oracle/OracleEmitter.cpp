/*
 * Runs the statement through the parser as a check and drops the resulting tree, then copies the
 * text from token to token, putting '?' for each parameter and noting which one it was.
 */
#include "db/oracle/OracleEmitter.h"

#include "db/oracle/Parser.h"
#include "db/oracle/SetRole.h"
#include "db/oracle/Tokenizer.h"

namespace r10::db::oracle {

EmittedStatement emitOracle(std::string_view serverSql) {
    const std::vector<Token> tokens = tokenize(serverSql);
    EmittedStatement statement;
    if (parseSetRole(tokens)) {
        statement.sql = std::string(serverSql);
        statement.cacheable = false;
        return statement;
    }
    parseStatement(tokens);
    std::size_t copied = 0;
    for (const Token& token : tokens) {
        if (token.kind != TokenKind::Param)
            continue;
        // Works because raw views the characters of serverSql itself, so the pointer distance is
        // the offset.
        const auto position = static_cast<std::size_t>(token.raw.data() - serverSql.data());
        statement.sql.append(serverSql.substr(copied, position - copied));
        statement.sql += '?';
        copied = position + token.raw.size();
        std::size_t number = 0;
        while (number < statement.markers.size() && statement.markers[number].name != token.text)
            ++number;
        if (number == statement.markers.size())
            statement.markers.push_back({token.text, Type::Unknown, std::nullopt});
        // For a = :X AND b = :Y AND c = :X the order is 0, 1, 0 over two markers.
        statement.order.push_back(number);
    }
    statement.sql.append(serverSql.substr(copied));
    return statement;
}

} // namespace r10::db::oracle
