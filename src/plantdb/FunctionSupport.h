#pragma once

// Helpers shared by the session's SQL functions: reading arguments the way the server converts
// them, returning results, and turning exceptions into SQL errors (an exception must never
// cross SQLite's C frames).

#include "plantdb/NumberText.h"
#include "plantdb/SessionState.h"

#include <QByteArray>

#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace r10::plantdb {

// An error raised by a server function; what() is the "ORA-nnnnn: ..." text.
class FunctionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline ServerSession::State& stateOf(sqlite3_context* context) {
    return *static_cast<ServerSession::State*>(sqlite3_user_data(context));
}

// The argument as the server's text: NULL stays empty, numbers take the plain form with the
// session's decimal separator, blobs their hexadecimal digits.
std::optional<std::string> textArgument(sqlite3_value* value, Separators separators);

// The argument as a number: NULL stays empty, text must hold a number written with '.' or the
// session's decimal separator, else "ORA-01722: invalid number".
std::optional<double> numberArgument(sqlite3_value* value, Separators separators);

// Text result; an empty text is NULL, as the server has no empty strings.
void resultText(sqlite3_context* context, const std::string& text);
// Number result, as an integer when it is whole (ids and codes compare and print as integers).
void resultNumber(sqlite3_context* context, double value);

// Fails unless the session has enabled the plant role.
void requirePlantRole(const ServerSession::State& state);

// Registers `Body` under `name` with the session state as user data; it runs inside a try
// block and any exception becomes the statement's error.
template <auto Body> void guardedCall(sqlite3_context* context, int argc, sqlite3_value** argv) {
    try {
        Body(context, argc, argv);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

// How a function's answer may be reused. StableInStatement: the same arguments give the same
// answer throughout one statement (the session state it reads changes only between statements),
// so SQLite may evaluate a call with constant arguments once per run. Volatile: every call asks
// again (the clock, the tables).
enum class Stability { StableInStatement, Volatile };

template <auto Body>
void registerFunction(ServerSession::State& state, const char* name, int arity,
                      Stability stability) {
    const int flags =
        SQLITE_UTF8 | (stability == Stability::StableInStatement ? SQLITE_DETERMINISTIC : 0);
    if (sqlite3_create_function_v2(state.db.get(), name, arity, flags, &state, guardedCall<Body>,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
        throw internalError(state.db.get());
    state.functions.insert(QByteArray(name).toUpper().toStdString());
}

} // namespace r10::plantdb
