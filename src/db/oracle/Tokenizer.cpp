/*
 * Turns statement text into tokens in one left-to-right pass. run() alternates between
 * skipBlanksAndComments(), which moves pos_ to the next token or reports the end, and next(),
 * which picks the token's kind from its first bytes and consumes it. A token's source text runs
 * from its start offset to wherever pos_ stands when make() is called, so pos_ must already be
 * past the whole token by then.
 */
#include "db/oracle/Tokenizer.h"

#include "db/oracle/TranslationError.h"

#include <QString>

#include <array>

namespace r10::db::oracle {

namespace {

bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Bytes of UTF-8 sequences count as letters: the server accepts accented identifiers.
bool startsWord(unsigned char c) {
    return isAsciiLetter(c) || c == '_' || c >= 0x80;
}
bool continuesWord(unsigned char c) {
    return startsWord(c) || isDigit(c) || c == '$' || c == '#';
}

char asciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Unquoted names fold to upper case as the server folds them, accented letters included.
std::string upper(std::string_view s) {
    std::string out(s);
    bool ascii = true;
    for (char& c : out) {
        c = asciiUpper(c);
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (ascii)
        return out;
    // Folding multi-byte letters needs decoded characters, so this starts again from `s`; `out`
    // only has its ASCII letters raised. The two bytes of é become those of É.
    const QByteArray folded =
        QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toUpper().toUtf8();
    return std::string(folded.constData(), static_cast<std::size_t>(folded.size()));
}

// next() compares these with a two-byte slice, so an entry of another length would not work.
constexpr std::array<std::string_view, 10> kTwoCharSymbols = {
    "||", "<>", "!=", "^=", "~=", "<=", ">=", ":=", "=>", "**"};
constexpr std::string_view kOneCharSymbols = "(),.;+-*/=<>@?%";

class Tokenizer {
public:
    explicit Tokenizer(std::string_view sql) : sql_(sql) {}

    std::vector<Token> run() {
        // A NUL byte would end the text early wherever it is read as a C string.
        if (sql_.find('\0') != std::string_view::npos)
            throw TranslationError("unexpected character in statement");
        std::vector<Token> tokens;
        tokens.reserve(sql_.size() / 4 + 1);
        while (skipBlanksAndComments())
            tokens.push_back(next());
        tokens.push_back(Token{TokenKind::End, {}, sql_.substr(sql_.size())});
        return tokens;
    }

private:
    // Reads past the end give 0, which belongs to no character class, so lookahead and the digit
    // loops stop there without a size check. run() has refused NUL bytes, so 0 cannot be real
    // text.
    unsigned char at(std::size_t i) const {
        return i < sql_.size() ? static_cast<unsigned char>(sql_[i]) : 0;
    }

    // Returns false at the end of the text.
    bool skipBlanksAndComments() {
        while (pos_ < sql_.size()) {
            const unsigned char c = at(pos_);
            if (isBlank(c)) {
                ++pos_;
            } else if (c == '-' && at(pos_ + 1) == '-') {
                const std::size_t eol = sql_.find('\n', pos_);
                pos_ = eol == std::string_view::npos ? sql_.size() : eol + 1;
            } else if (c == '/' && at(pos_ + 1) == '*') {
                const std::size_t close = sql_.find("*/", pos_ + 2);
                if (close == std::string_view::npos)
                    throw TranslationError("unterminated comment");
                pos_ = close + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    Token make(TokenKind kind, std::size_t begin, std::string text) {
        return Token{kind, std::move(text), sql_.substr(begin, pos_ - begin)};
    }

    Token next() {
        const std::size_t begin = pos_;
        const unsigned char c = at(pos_);
        if (startsWord(c)) {
            while (pos_ < sql_.size() && continuesWord(at(pos_)))
                ++pos_;
            return make(TokenKind::Word, begin, upper(sql_.substr(begin, pos_ - begin)));
        }
        // A dot starts a number only before a digit: .5 is one Number, while the dot in T.COL
        // becomes a Symbol.
        if (isDigit(c) || (c == '.' && isDigit(at(pos_ + 1))))
            return number(begin);
        if (c == '\'')
            return quoted(begin, '\'', TokenKind::String, "unterminated string literal");
        if (c == '"') {
            Token t = quoted(begin, '"', TokenKind::QuotedIdent, "unterminated quoted identifier");
            if (t.text.empty())
                throw TranslationError("empty quoted identifier");
            return t;
        }
        // A digit continues a word, so :1 is a parameter named 1; = does not, so := falls through
        // to the symbols.
        if (c == ':' && continuesWord(at(pos_ + 1)) && at(pos_ + 1) != '#') {
            ++pos_;
            while (pos_ < sql_.size() && continuesWord(at(pos_))) {
                if (at(pos_) == '#')
                    throw TranslationError("unsupported parameter name");
                ++pos_;
            }
            return make(TokenKind::Param, begin, upper(sql_.substr(begin + 1, pos_ - begin - 1)));
        }
        // Pairs are tried before single characters, otherwise <= would come out as < and =. At the
        // last byte the slice is one byte long and matches no pair.
        const std::string_view two = sql_.substr(pos_, 2);
        for (std::string_view s : kTwoCharSymbols) {
            if (two == s) {
                pos_ += 2;
                return make(TokenKind::Symbol, begin, std::string(s));
            }
        }
        if (kOneCharSymbols.find(static_cast<char>(c)) != std::string_view::npos) {
            ++pos_;
            return make(TokenKind::Symbol, begin, std::string(1, static_cast<char>(c)));
        }
        throw TranslationError("unexpected character in statement");
    }

    Token number(std::size_t begin) {
        while (isDigit(at(pos_)))
            ++pos_;
        // A dot followed by another dot is left alone, so 1..5 starts with the Number 1.
        if (at(pos_) == '.' && at(pos_ + 1) != '.') {
            ++pos_;
            while (isDigit(at(pos_)))
                ++pos_;
        }
        // An e is an exponent only when a digit follows, directly or after a sign: 1e-5 is one
        // number, but 1em is 1 and the word EM. Adding 2 skips the e plus the sign or first digit.
        if ((at(pos_) == 'e' || at(pos_) == 'E') &&
            (isDigit(at(pos_ + 1)) ||
             ((at(pos_ + 1) == '+' || at(pos_ + 1) == '-') && isDigit(at(pos_ + 2))))) {
            pos_ += 2;
            while (isDigit(at(pos_)))
                ++pos_;
        }
        return make(TokenKind::Number, begin, std::string(sql_.substr(begin, pos_ - begin)));
    }

    // A literal or identifier between `quote` characters; a doubled quote stands for one.
    Token quoted(std::size_t begin, char quote, TokenKind kind, const char* unterminated) {
        std::string text;
        ++pos_;
        for (;;) {
            // For 'it''s' the first pass appends it, sees a second quote and adds one; the next
            // pass appends s and stops.
            const std::size_t close = sql_.find(quote, pos_);
            if (close == std::string_view::npos)
                throw TranslationError(unterminated);
            text.append(sql_.substr(pos_, close - pos_));
            pos_ = close + 1;
            if (at(pos_) != static_cast<unsigned char>(quote))
                break;
            text.push_back(quote);
            ++pos_;
        }
        return make(kind, begin, std::move(text));
    }

    std::string_view sql_;
    std::size_t pos_ = 0;
};

} // namespace

std::vector<Token> tokenize(std::string_view sql) {
    return Tokenizer(sql).run();
}

} // namespace r10::db::oracle
