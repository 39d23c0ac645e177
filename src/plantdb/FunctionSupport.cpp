/*
 * Converts between SQLite values and the text or numbers that the server functions work with.
 * numberArgument reads non-numeric values through textArgument, so both share one treatment of
 * blobs and separators. Failures are thrown as FunctionError, which guardedCall turns into the
 * statement's error, so these helpers belong inside a guarded body.
 */
#include "plantdb/FunctionSupport.h"

#include <cmath>
#include <cstdlib>

namespace r10::plantdb {

std::optional<std::string> textArgument(sqlite3_value* value, Separators separators) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return plainNumber(sqlite3_value_double(value), separators.decimal);
    case SQLITE_BLOB: {
        static constexpr char hex[] = "0123456789ABCDEF";
        const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(value));
        const int size = sqlite3_value_bytes(value);
        std::string text;
        for (int i = 0; i < size; ++i) {
            text += hex[bytes[i] >> 4];
            text += hex[bytes[i] & 0x0F];
        }
        return text;
    }
    default: {
        // The text is fetched before its length because the fetch may convert the value, and the
        // byte count must describe the converted form.
        const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return std::string(data, static_cast<size_t>(sqlite3_value_bytes(value)));
    }
    }
}

std::optional<double> numberArgument(sqlite3_value* value, Separators separators) {
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return std::nullopt;
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return sqlite3_value_double(value);
    // NULL has already returned, so the optional holds a value. A blob arrives as its hex digits:
    // bytes 12 34 read as the number 1234.
    std::string text = *textArgument(value, separators);
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt; // '' is NULL on the server
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // Group separators are not removed: with ',' as decimal, "1,5" reads as 1.5, but "1.234,5"
    // becomes "1.234.5" and is refused.
    for (char& c : text)
        if (c == separators.decimal)
            c = '.';
    // strtod also accepts hexadecimal, "inf" and "nan", which the letter check refuses; an
    // exponent such as "1e3" passes.
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(number) ||
        text.find_first_of("xXnNiI") != std::string::npos)
        throw FunctionError("ORA-01722: invalid number");
    return number;
}

void resultText(sqlite3_context* context, const std::string& text) {
    if (text.empty())
        sqlite3_result_null(context);
    else
        sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultNumber(sqlite3_context* context, double value) {
    // Below 9.0e15, under 2^53, whole doubles are exact and the cast cannot overflow. Infinity and
    // NaN fail the test and go out as doubles.
    if (std::nearbyint(value) == value && std::fabs(value) < 9.0e15)
        sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
    else
        sqlite3_result_double(context, value);
}

void requirePlantRole(const ServerSession::State& state) {
    if (!state.hasPlantRole())
        throw FunctionError("ORA-01031: insufficient privileges");
}

} // namespace r10::plantdb
