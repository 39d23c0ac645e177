// The server's number functions and arithmetic checks: division by zero and overflow are
// errors (never NULL or infinity), MOD by zero returns the dividend, ROUND and TRUNC work on the
// decimal digits of the number as it is written, GREATEST and LEAST compare in the type of their
// first argument.

#include "plantdb/DialectFunctions.h"
#include "plantdb/FunctionSupport.h"
#include "plantdb/ServerFunctions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace r10::plantdb {
namespace {

[[noreturn]] void overflow() {
    throw FunctionError("ORA-01426: numeric overflow");
}

double finite(double value) {
    if (!std::isfinite(value))
        overflow();
    return value;
}

// The first two arguments as numbers; empty (and a NULL result set) when either is NULL.
std::optional<std::pair<double, double>> twoNumbers(sqlite3_context* context,
                                                    sqlite3_value** argv) {
    const Separators separators = stateOf(context).separators();
    const auto first = numberArgument(argv[0], separators);
    const auto second = numberArgument(argv[1], separators);
    if (!first || !second) {
        sqlite3_result_null(context);
        return std::nullopt;
    }
    return std::pair(*first, *second);
}

// a / b as decimal numbers; the translator writes every '/' as this call.
void divide(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto operands = twoNumbers(context, argv);
    if (!operands)
        return;
    const auto [dividend, divisor] = *operands;
    if (divisor == 0.0)
        throw FunctionError("ORA-01476: divisor is equal to zero");
    sqlite3_result_double(context, finite(finite(dividend) / finite(divisor)));
}

// The value of an arithmetic expression, unchanged unless it overflowed.
void checkNumber(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
        finite(sqlite3_value_double(argv[0]));
    sqlite3_result_value(context, argv[0]);
}

void mod(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto operands = twoNumbers(context, argv);
    if (!operands)
        return;
    const auto [m, n] = *operands;
    resultNumber(context, n == 0.0 ? m : std::fmod(m, n));
}

// Rounds (or truncates) `value` to `places` decimal places on its shortest decimal form, so that
// ROUND(1.005, 2) is 1.01 as on the server, not 1.0 as the binary value would give.
double roundDecimal(double value, long long places, bool truncate) {
    if (!std::isfinite(value) || value == 0.0)
        return value;
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                                       std::chars_format::scientific);
    *written.ptr = '\0';
    // buffer: d[.ddd]e±xx
    char* e = std::strchr(buffer, 'e');
    const int exponent = std::atoi(e + 1);
    std::string digits(1, buffer[0]);
    if (buffer[1] == '.')
        digits.append(buffer + 2, e);
    // Digits kept: those before the decimal point plus `places`.
    const long long keep = exponent + 1 + places;
    if (keep >= static_cast<long long>(digits.size()))
        return value;
    bool carry = false;
    if (keep < 0) {
        digits.assign(1, '0');
    } else {
        carry = !truncate && digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
    }
    int topExponent = exponent;
    if (keep <= 0) {
        digits.assign(1, carry ? '1' : '0');
        topExponent = static_cast<int>(-places);
        carry = false;
    }
    for (std::size_t i = digits.size(); carry && i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            carry = false;
        }
    }
    if (carry) {
        digits.insert(digits.begin(), '1');
        ++topExponent;
    }
    const std::string text =
        digits + "e" + std::to_string(topExponent - static_cast<int>(digits.size()) + 1);
    const double rounded = std::strtod(text.c_str(), nullptr);
    return value < 0 ? -rounded : rounded;
}

template <bool Truncate>
void roundNumber(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const Separators separators = stateOf(context).separators();
    const auto value = numberArgument(argv[0], separators);
    const auto places = argc > 1 ? numberArgument(argv[1], separators) : std::optional(0.0);
    if (!value || !places) {
        sqlite3_result_null(context);
        return;
    }
    const double whole = std::trunc(std::fmax(-400.0, std::fmin(400.0, *places)));
    resultNumber(context, roundDecimal(*value, static_cast<long long>(whole), Truncate));
}

// GREATEST/LEAST: NULL when any argument is NULL; numbers when the first argument is a number
// (text that is no number raises ORA-01722), else text compared character by character.
template <bool Greatest> void extreme(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const Separators separators = stateOf(context).separators();
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL ||
            (sqlite3_value_type(argv[i]) == SQLITE_TEXT && sqlite3_value_bytes(argv[i]) == 0)) {
            sqlite3_result_null(context);
            return;
        }
    }
    const int firstType = sqlite3_value_type(argv[0]);
    if (firstType == SQLITE_INTEGER || firstType == SQLITE_FLOAT) {
        int best = 0;
        double bestValue = *numberArgument(argv[0], separators);
        for (int i = 1; i < argc; ++i) {
            const double v = *numberArgument(argv[i], separators);
            if (Greatest ? v > bestValue : v < bestValue) {
                best = i;
                bestValue = v;
            }
        }
        if (sqlite3_value_type(argv[best]) == SQLITE_TEXT)
            resultNumber(context, bestValue);
        else
            sqlite3_result_value(context, argv[best]);
        return;
    }
    std::string bestText = *textArgument(argv[0], separators);
    for (int i = 1; i < argc; ++i) {
        std::string text = *textArgument(argv[i], separators);
        if (Greatest ? text > bestText : text < bestText)
            bestText = std::move(text);
    }
    resultText(context, bestText);
}

// TO_NUMBER(text [, format]): with a format, its group separators (',' or G) are dropped from
// the text and its decimal separator ('.' or D) read as the decimal point.
void toNumber(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const Separators separators = stateOf(context).separators();
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(context);
        return;
    }
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT || argc == 1) {
        const auto number = numberArgument(argv[0], separators);
        if (number)
            resultNumber(context, *number);
        else
            sqlite3_result_null(context);
        return;
    }
    const std::string format = *textArgument(argv[1], separators);
    char group = 0;
    char decimal = 0;
    for (char c : format) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c == ',')
            group = ',';
        else if (upper == 'G')
            group = separators.group;
        else if (c == '.')
            decimal = '.';
        else if (upper == 'D')
            decimal = separators.decimal;
        else if (c != '9' && c != '0' && upper != 'F' && upper != 'M' && c != '-' && upper != 'S')
            throw FunctionError("ORA-01481: invalid number format model");
    }
    const std::string written = textArgument(argv[0], separators).value_or(std::string());
    std::string text;
    for (char c : written) {
        if (group != 0 && c == group)
            continue;
        text += decimal != 0 && c == decimal ? '.' : c;
    }
    if (text.find_first_not_of(' ') == std::string::npos) {
        sqlite3_result_null(context);
        return;
    }
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    while (end != nullptr && *end == ' ')
        ++end;
    if (end != text.c_str() + text.size() || !std::isfinite(number) ||
        text.find_first_of("xXnNiIeE") != std::string::npos)
        throw FunctionError("ORA-01722: invalid number");
    resultNumber(context, number);
}

} // namespace

void registerNumberFunctions(ServerSession::State& state) {
    constexpr auto stable = Stability::StableInStatement;
    registerFunction<divide>(state, fn::divide, 2, stable);
    registerFunction<checkNumber>(state, fn::checkNumber, 1, stable);
    registerFunction<mod>(state, "MOD", 2, stable);
    registerFunction<roundNumber<false>>(state, "ROUND", 1, stable);
    registerFunction<roundNumber<false>>(state, "ROUND", 2, stable);
    registerFunction<roundNumber<true>>(state, "TRUNC", 1, stable);
    registerFunction<roundNumber<true>>(state, "TRUNC", 2, stable);
    registerFunction<extreme<true>>(state, "GREATEST", -1, stable);
    registerFunction<extreme<false>>(state, "LEAST", -1, stable);
    registerFunction<toNumber>(state, "TO_NUMBER", 1, stable);
    registerFunction<toNumber>(state, "TO_NUMBER", 2, stable);
}

} // namespace r10::plantdb
