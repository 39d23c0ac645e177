// The server's built-ins that SQLite lacks or does differently (ServerFunctions.h), with the
// server's semantics: '' is NULL, numbers become text in the server's plain form, and the
// session's regional parameters decide separators and the default date format.

#include "plantdb/DialectFunctions.h"
#include "plantdb/FunctionSupport.h"
#include "plantdb/PasswordHash.h"
#include "plantdb/Schema.h"
#include "plantdb/ServerFunctions.h"
#include "platform/Utf8Sequence.h"

#include <QDateTime>
#include <QString>

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace r10::plantdb {
namespace {

std::string fromUcs4(const std::u32string& text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Byte offset of each character of well-formed UTF-8 text, plus its end; nullopt when the text
// is not well formed, which is then read the way the rest of the module reads text, with
// replacement characters.
std::optional<std::vector<std::size_t>> characterOffsets(std::string_view text) {
    std::vector<std::size_t> offsets;
    offsets.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size();) {
        offsets.push_back(i);
        const std::size_t length = platform::utf8SequenceLength(text, i);
        if (length == 0)
            return std::nullopt;
        i += length;
    }
    offsets.push_back(text.size());
    return offsets;
}

// SUBSTR(s, start [, length]) over characters: start 0 counts as 1, a negative start counts
// from the end, a length below 1 or a start beyond the text gives NULL.
void substr(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const Separators separators = stateOf(context).separators();
    const auto text = textArgument(argv[0], separators);
    const auto start = numberArgument(argv[1], separators);
    const auto length = argc > 2 ? numberArgument(argv[2], separators) : std::optional<double>();
    if (!text || !start || (argc > 2 && !length)) {
        sqlite3_result_null(context);
        return;
    }
    // Well-formed text (all the plant's own) is cut where its characters begin; anything else
    // goes through code points.
    const std::optional<std::vector<std::size_t>> offsets = characterOffsets(*text);
    std::u32string chars;
    if (!offsets)
        chars = QString::fromStdString(*text).toStdU32String();
    const auto size = static_cast<long long>(offsets ? offsets->size() - 1 : chars.size());
    long long first = static_cast<long long>(std::trunc(*start));
    if (first == 0)
        first = 1;
    else if (first < 0)
        first += size + 1;
    long long count = size;
    if (length)
        count = static_cast<long long>(std::trunc(*length));
    if (first < 1 || first > size || count < 1) {
        sqlite3_result_null(context);
        return;
    }
    count = std::min(count, size - first + 1);
    if (offsets) {
        const std::size_t from = (*offsets)[static_cast<std::size_t>(first - 1)];
        const std::size_t to = (*offsets)[static_cast<std::size_t>(first - 1 + count)];
        sqlite3_result_text64(context, text->data() + from, to - from, SQLITE_TRANSIENT,
                              SQLITE_UTF8);
        return;
    }
    resultText(context,
               fromUcs4(chars.substr(static_cast<size_t>(first - 1), static_cast<size_t>(count))));
}

void toChar(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const Separators separators = stateOf(context).separators();
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(context);
        return;
    }
    if (argc == 1) {
        resultText(context, *textArgument(argv[0], separators));
        return;
    }
    const std::string format = *textArgument(argv[1], separators);
    if (type == SQLITE_TEXT && !isNumberFormat(format))
        throw FunctionError("ORA-01722: invalid number");
    const std::optional<double> value = numberArgument(argv[0], separators);
    if (!value) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, isNumberFormat(format) ? formatNumber(*value, format, separators)
                                               : formatDate(*value, format));
}

void toDate(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const ServerSession::State& state = stateOf(context);
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        sqlite3_result_double(context, sqlite3_value_double(argv[0]));
        return;
    }
    const auto text = textArgument(argv[0], state.separators());
    const auto format = argc > 1 ? textArgument(argv[1], state.separators())
                                 : std::optional<std::string>(std::string(state.dateFormat()));
    if (!text || text->empty() || !format) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, parseDate(*text, *format));
}

void concat(sqlite3_context* context, int argc, sqlite3_value** argv) {
    // Runs for every row of the report's big statements: text arguments are appended straight
    // from SQLite's buffers and the result is handed over without a further copy.
    // Built on the connection, the text fails with SQLITE_TOOBIG at the session's value limit
    // instead of growing to the engine's maximum first.
    const Separators separators = stateOf(context).separators();
    sqlite3_str* text = sqlite3_str_new(sqlite3_context_db_handle(context));
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        if (type == SQLITE_TEXT) {
            const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
            sqlite3_str_append(text, data, sqlite3_value_bytes(argv[i]));
        } else if (type != SQLITE_NULL) {
            const std::string piece = *textArgument(argv[i], separators);
            sqlite3_str_append(text, piece.data(), static_cast<int>(piece.size()));
        }
    }
    const int error = sqlite3_str_errcode(text);
    const int length = sqlite3_str_length(text);
    char* result = sqlite3_str_finish(text);
    if (error != SQLITE_OK || length == 0 || result == nullptr) {
        sqlite3_free(result);
        if (error == SQLITE_TOOBIG)
            sqlite3_result_error_toobig(context);
        else if (error != SQLITE_OK || length > 0)
            sqlite3_result_error_nomem(context);
        else
            sqlite3_result_null(context);
        return;
    }
    sqlite3_result_text64(context, result, static_cast<sqlite3_uint64>(length), sqlite3_free,
                          SQLITE_UTF8);
}

double clockOffsetSeconds(ServerSession::State& state) {
    InternalScope scope(state);
    Statement& query =
        state.cached("SELECT VALUE FROM ORA_SETTINGS WHERE NAME = 'CLOCK_OFFSET_SECONDS'");
    ResetOnExit reset(query);
    if (!query.step())
        return 0.0;
    const double seconds = query.real(0);
    return std::isfinite(seconds) ? seconds : 0.0;
}

void sysdate(sqlite3_context* context, int, sqlite3_value**) {
    ServerSession::State& state = stateOf(context);
    const double now = toDateValue(QDateTime::currentDateTime());
    sqlite3_result_double(context, roundToSecond(now + clockOffsetSeconds(state) / 86400.0));
}

void user(sqlite3_context* context, int, sqlite3_value**) {
    // The user name lives as long as the session, longer than any statement.
    const std::string& name = stateOf(context).user;
    sqlite3_result_text64(context, name.data(), name.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// SET ROLE: enables the role for the session when the password matches its stored hash. The
// password never appears in a message.
void setRole(sqlite3_context* context, int, sqlite3_value** argv) {
    ServerSession::State& state = stateOf(context);
    const auto role = textArgument(argv[0], state.separators());
    const auto password = textArgument(argv[1], state.separators());
    const std::string name =
        QString::fromStdString(role.value_or(std::string())).toUpper().toStdString();

    PasswordHash stored;
    bool exists = false;
    {
        InternalScope scope(state);
        Statement& query =
            state.cached("SELECT SALT, HASH, ITERATIONS FROM ORA_ROLES WHERE NAME = ?");
        ResetOnExit reset(query);
        query.bind(1, name);
        if (query.step()) {
            exists = true;
            auto blob = [&query](int column) {
                return QByteArray(
                    static_cast<const char*>(sqlite3_column_blob(query.get(), column)),
                    sqlite3_column_bytes(query.get(), column));
            };
            stored = {blob(0), blob(1), static_cast<int>(query.integer(2))};
        }
    }
    if (!exists)
        throw FunctionError("ORA-01919: role '" + name + "' does not exist");
    if (!password || !verifyPassword(*password, stored))
        throw FunctionError("ORA-01979: missing or invalid password for role '" + name + "'");
    // SET ROLE replaces the enabled roles with the ones it names.
    state.roles = {name};
    sqlite3_result_null(context);
}

template <bool Upper> void changeCase(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto text = textArgument(argv[0], stateOf(context).separators());
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const QString value = QString::fromStdString(*text);
    resultText(context, (Upper ? value.toUpper() : value.toLower()).toStdString());
}

} // namespace

void registerBuiltins(ServerSession::State& state) {
    constexpr auto stable = Stability::StableInStatement;
    registerFunction<substr>(state, fn::substr, 2, stable);
    registerFunction<substr>(state, fn::substr, 3, stable);
    registerFunction<toChar>(state, fn::toChar, 1, stable);
    registerFunction<toChar>(state, fn::toChar, 2, stable);
    registerFunction<toDate>(state, fn::toDate, 1, stable);
    registerFunction<toDate>(state, fn::toDate, 2, stable);
    registerFunction<concat>(state, fn::concat, -1, stable);
    registerFunction<sysdate>(state, fn::sysdate, 0, Stability::Volatile);
    registerFunction<user>(state, fn::user, 0, stable);
    registerFunction<setRole>(state, fn::setRole, 2, Stability::Volatile);
    registerFunction<changeCase<true>>(state, "UPPER", 1, stable);
    registerFunction<changeCase<false>>(state, "LOWER", 1, stable);
    registerStringFunctions(state);
    registerNumberFunctions(state);
    registerDateFunctions(state);
}

} // namespace r10::plantdb
