#pragma once

// Splits a statement in the plant server's dialect into tokens.
//
// Comments (-- to the end of the line, /* ... */) and blanks are dropped; they only separate
// tokens. Every token keeps the exact source text it came from (`raw`), which the translator
// needs to name unaliased result columns the way the server does.
//
// Errors are thrown as TranslationError and never quote the statement: the text may hold a
// password (SET ROLE ... IDENTIFIED BY).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace r10::db::oracle {

enum class TokenKind {
    Word,        // unquoted identifier or keyword; `text` is upper case
    QuotedIdent, // "..." identifier; `text` is the content with "" unescaped, case kept
    String,      // '...' literal; `text` is the content with '' unescaped
    Number,      // numeric literal; `text` as written
    Param,       // :NAME; `text` is the name in upper case, without the colon
    Symbol,      // operator or punctuation; `text` as written (||, <=, (, ...)
    End,         // end of the statement (always the last token)
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::string_view raw; // the token's source text, a view into the statement
};

// The statement's tokens, ending with one End token. `sql` must outlive the tokens.
std::vector<Token> tokenize(std::string_view sql);

} // namespace r10::db::oracle
