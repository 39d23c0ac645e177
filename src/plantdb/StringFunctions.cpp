// The server's text functions, with its NULL rules: '' is NULL, a result that would be empty is
// NULL, and numbers are read in the server's plain text form. Positions and lengths count
// characters, not bytes.

#include "plantdb/DialectFunctions.h"
#include "plantdb/FunctionSupport.h"

#include <QString>

#include <cmath>

namespace r10::plantdb {
namespace {

using Chars = std::u32string;

std::optional<Chars> charsArgument(sqlite3_value* value, Separators separators) {
    const auto text = textArgument(value, separators);
    if (!text || text->empty())
        return std::nullopt;
    return QString::fromStdString(*text).toStdU32String();
}

void resultChars(sqlite3_context* context, const Chars& chars) {
    resultText(context,
               QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size())).toStdString());
}

// A whole-number argument (truncated as the server does); NULL stays empty.
std::optional<long long> wholeArgument(sqlite3_value* value, Separators separators) {
    const auto number = numberArgument(value, separators);
    if (!number)
        return std::nullopt;
    const double whole = std::trunc(*number);
    if (whole > 4e18 || whole < -4e18)
        throw FunctionError("ORA-01426: numeric overflow");
    return static_cast<long long>(whole);
}

// REPLACE(s, search [, replacement]): a NULL search returns s; a NULL replacement removes
// every occurrence of the search text.
void replaceText(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const Separators separators = stateOf(context).separators();
    const auto text = textArgument(argv[0], separators);
    if (!text || text->empty()) {
        sqlite3_result_null(context);
        return;
    }
    const std::string search = textArgument(argv[1], separators).value_or(std::string());
    const std::string replacement =
        argc > 2 ? textArgument(argv[2], separators).value_or(std::string()) : std::string();
    if (search.empty()) {
        resultText(context, *text);
        return;
    }
    std::string result;
    std::size_t from = 0;
    for (std::size_t at; (at = text->find(search, from)) != std::string::npos;
         from = at + search.size()) {
        result.append(*text, from, at - from);
        result += replacement;
    }
    result.append(*text, from, std::string::npos);
    resultText(context, result);
}

enum class Side { Left, Right, Both };

// LTRIM/RTRIM(s [, set]) and TRIM(s): removes characters of the set (a blank by default).
template <Side side> void trimText(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const Separators separators = stateOf(context).separators();
    const auto chars = charsArgument(argv[0], separators);
    const auto set = argc > 1 ? charsArgument(argv[1], separators) : std::optional<Chars>(U" ");
    if (!chars || !set) {
        sqlite3_result_null(context);
        return;
    }
    std::size_t first = 0;
    std::size_t end = chars->size();
    if (side != Side::Right)
        while (first < end && set->find((*chars)[first]) != Chars::npos)
            ++first;
    if (side != Side::Left)
        while (end > first && set->find((*chars)[end - 1]) != Chars::npos)
            --end;
    resultChars(context, chars->substr(first, end - first));
}

// INSTR(s, search [, position [, occurrence]]): 1-based position of the occurrence, 0 when
// absent; a negative position searches backwards from that many characters before the end.
void instr(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const Separators separators = stateOf(context).separators();
    const auto chars = charsArgument(argv[0], separators);
    const auto search = charsArgument(argv[1], separators);
    const auto position = argc > 2 ? wholeArgument(argv[2], separators) : std::optional(1LL);
    const auto occurrence = argc > 3 ? wholeArgument(argv[3], separators) : std::optional(1LL);
    if (!chars || !search || !position || !occurrence) {
        sqlite3_result_null(context);
        return;
    }
    if (*occurrence < 1)
        throw FunctionError("ORA-01428: argument '" + std::to_string(*occurrence) +
                            "' is out of range");
    const auto size = static_cast<long long>(chars->size());
    long long found = 0;
    long long remaining = *occurrence;
    if (*position > 0) {
        for (long long at = *position - 1; at < size; ++at) {
            if (chars->compare(static_cast<std::size_t>(at), search->size(), *search) == 0 &&
                --remaining == 0) {
                found = at + 1;
                break;
            }
        }
    } else if (*position < 0) {
        for (long long at = size + *position; at >= 0; --at) {
            if (chars->compare(static_cast<std::size_t>(at), search->size(), *search) == 0 &&
                --remaining == 0) {
                found = at + 1;
                break;
            }
        }
    }
    sqlite3_result_int64(context, found);
}

// A number measured on the text's characters: LENGTH, ASCII. NULL for NULL or ''.
template <auto Measure> void measure(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto chars = charsArgument(argv[0], stateOf(context).separators());
    if (!chars)
        sqlite3_result_null(context);
    else
        sqlite3_result_int64(context, static_cast<sqlite3_int64>(Measure(*chars)));
}

std::size_t characterCount(const Chars& chars) {
    return chars.size();
}

// LENGTH: characters of a text, bytes of a BLOB (as the server counts a BLOB column).
void length(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
        sqlite3_result_int64(context, sqlite3_value_bytes(argv[0]));
        return;
    }
    measure<characterCount>(context, argc, argv);
}

char32_t firstCode(const Chars& chars) {
    return chars.front();
}

// INITCAP: the first letter of each word in upper case, the others in lower case; words are
// runs of letters and digits.
void initcap(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto text = textArgument(argv[0], stateOf(context).separators());
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    QString value = QString::fromStdString(*text).toLower();
    bool wordStart = true;
    for (QChar& c : value) {
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    resultText(context, value.toStdString());
}

// LPAD/RPAD(s, n [, pad]): s cut or padded to n characters; n below 1 gives NULL.
template <Side side> void pad(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const Separators separators = stateOf(context).separators();
    const auto chars = charsArgument(argv[0], separators);
    const auto width = wholeArgument(argv[1], separators);
    const auto filler = argc > 2 ? charsArgument(argv[2], separators) : std::optional<Chars>(U" ");
    if (!chars || !width || !filler || *width < 1) {
        sqlite3_result_null(context);
        return;
    }
    const auto wanted = static_cast<std::size_t>(*width);
    if (wanted > 32767)
        throw FunctionError("ORA-01489: result of string concatenation is too long");
    if (chars->size() >= wanted) {
        resultChars(context, chars->substr(0, wanted));
        return;
    }
    Chars padding;
    while (padding.size() < wanted - chars->size())
        padding += *filler;
    padding.resize(wanted - chars->size());
    resultChars(context, side == Side::Left ? padding + *chars : *chars + padding);
}

// TRANSLATE(s, from, to): each character of `from` becomes the one at its place in `to`, or
// disappears when `to` is shorter.
void translate(sqlite3_context* context, int, sqlite3_value** argv) {
    const Separators separators = stateOf(context).separators();
    const auto chars = charsArgument(argv[0], separators);
    const auto from = charsArgument(argv[1], separators);
    const auto to = charsArgument(argv[2], separators);
    if (!chars || !from || !to) {
        sqlite3_result_null(context);
        return;
    }
    Chars result;
    for (char32_t c : *chars) {
        const std::size_t at = from->find(c);
        if (at == Chars::npos)
            result += c;
        else if (at < to->size())
            result += (*to)[at];
    }
    resultChars(context, result);
}

void chr(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto code = wholeArgument(argv[0], stateOf(context).separators());
    if (!code) {
        sqlite3_result_null(context);
        return;
    }
    if (*code < 0 || *code > 0x10FFFF)
        throw FunctionError("ORA-01428: argument '" + std::to_string(*code) +
                            "' is out of range");
    resultChars(context, Chars(1, static_cast<char32_t>(*code)));
}

} // namespace

void registerStringFunctions(ServerSession::State& state) {
    constexpr auto stable = Stability::StableInStatement;
    registerFunction<replaceText>(state, "REPLACE", 2, stable);
    registerFunction<replaceText>(state, "REPLACE", 3, stable);
    registerFunction<trimText<Side::Both>>(state, "TRIM", 1, stable);
    registerFunction<trimText<Side::Left>>(state, "LTRIM", 1, stable);
    registerFunction<trimText<Side::Left>>(state, "LTRIM", 2, stable);
    registerFunction<trimText<Side::Right>>(state, "RTRIM", 1, stable);
    registerFunction<trimText<Side::Right>>(state, "RTRIM", 2, stable);
    for (int arity = 2; arity <= 4; ++arity)
        registerFunction<instr>(state, "INSTR", arity, stable);
    registerFunction<length>(state, "LENGTH", 1, stable);
    registerFunction<initcap>(state, "INITCAP", 1, stable);
    registerFunction<pad<Side::Left>>(state, "LPAD", 2, stable);
    registerFunction<pad<Side::Left>>(state, "LPAD", 3, stable);
    registerFunction<pad<Side::Right>>(state, "RPAD", 2, stable);
    registerFunction<pad<Side::Right>>(state, "RPAD", 3, stable);
    registerFunction<translate>(state, "TRANSLATE", 3, stable);
    registerFunction<chr>(state, "CHR", 1, stable);
    registerFunction<measure<firstCode>>(state, "ASCII", 1, stable);
}

} // namespace r10::plantdb
