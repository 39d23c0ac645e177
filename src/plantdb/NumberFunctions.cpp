// The server's number functions and arithmetic: + - * / answer as decimal numbers do, division
// by zero and overflow are errors (never NULL or infinity), MOD by zero returns the dividend,
// ROUND and TRUNC work on the decimal digits of the number as it is written, GREATEST and LEAST
// compare in the type of their first argument.

#include "plantdb/DecimalArithmetic.h"
#include "plantdb/DialectFunctions.h"
#include "plantdb/FunctionSupport.h"
#include "plantdb/ServerFunctions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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
    sqlite3_result_double(context, finite(decimalQuotient(finite(dividend), finite(divisor))));
}

// a op b of two whole numbers, when the answer fits 64 bits; the engine's own arithmetic keeps
// such answers whole too, and goes over to a double where they do not fit.
std::optional<sqlite3_int64> wholeStep(char op, sqlite3_int64 a, sqlite3_int64 b) {
    constexpr sqlite3_int64 max = std::numeric_limits<sqlite3_int64>::max();
    constexpr sqlite3_int64 min = std::numeric_limits<sqlite3_int64>::min();
    if (op == '+') {
        if ((b > 0 && a > max - b) || (b < 0 && a < min - b))
            return std::nullopt;
        return a + b;
    }
    if (op == '-') {
        if ((b < 0 && a > max + b) || (b > 0 && a < min + b))
            return std::nullopt;
        return a - b;
    }
    // Well inside the range, even with the double product's rounding.
    if (std::fabs(static_cast<double>(a) * static_cast<double>(b)) >= 9.0e18)
        return std::nullopt;
    return a * b;
}

// operands[0] ops[0] operands[1] ops[1] ... left to right, each op '+', '-' or '*', with the
// decimal answer (DecimalArithmetic.h); NULL when any operand is NULL. Every operand is read
// first, so a text that is no number fails even beside a NULL.
void arithmeticChain(sqlite3_context* context, sqlite3_value** operands, int count,
                     std::string_view ops) {
    const Separators separators = stateOf(context).separators();
    std::vector<double> numbers;
    numbers.reserve(static_cast<std::size_t>(count));
    bool missing = false;
    for (int i = 0; i < count; ++i) {
        const auto number = numberArgument(operands[i], separators);
        missing = missing || !number;
        numbers.push_back(finite(number.value_or(0.0)));
    }
    if (missing) {
        sqlite3_result_null(context);
        return;
    }
    bool whole = sqlite3_value_type(operands[0]) == SQLITE_INTEGER;
    sqlite3_int64 integer = whole ? sqlite3_value_int64(operands[0]) : 0;
    double result = numbers[0];
    for (int i = 1; i < count; ++i) {
        const char op = ops[static_cast<std::size_t>(i - 1)];
        const double operand = numbers[static_cast<std::size_t>(i)];
        if (whole && sqlite3_value_type(operands[i]) == SQLITE_INTEGER) {
            if (const auto step = wholeStep(op, integer, sqlite3_value_int64(operands[i]))) {
                integer = *step;
                result = static_cast<double>(integer);
                continue;
            }
        }
        whole = false;
        result = finite(op == '+'   ? decimalSum(result, operand)
                        : op == '-' ? decimalDifference(result, operand)
                                    : decimalProduct(result, operand));
    }
    if (whole)
        sqlite3_result_int64(context, integer);
    else
        sqlite3_result_double(context, result);
}

// ORA_SUM(ops, a, b, ...): a run of + and -, `ops` holding one operator per operand after the
// first. The translator writes a whole run as one call, so that a long run stays one level deep.
void sum(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const auto ops = textArgument(argv[0], stateOf(context).separators());
    if (argc < 3 || !ops || ops->size() != static_cast<std::size_t>(argc - 2) ||
        ops->find_first_not_of("+-") != std::string::npos)
        throw FunctionError("ORA-00909: invalid number of arguments");
    arithmeticChain(context, argv + 1, argc - 1, *ops);
}

// ORA_PRODUCT(a, b, ...): a * b * ...
void product(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc < 2)
        throw FunctionError("ORA-00909: invalid number of arguments");
    arithmeticChain(context, argv, argc, std::string(static_cast<std::size_t>(argc - 1), '*'));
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
    resultNumber(context, n == 0.0 ? m : decimalRemainder(m, n));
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
// the text and its decimal separator ('.' or D) read as the decimal point; a group separator
// after the decimal one is an invalid number.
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
    // A group separator after the decimal one means the text was written with the other
    // separators ('1.234,5' read with ',' as the group): refused rather than read as 1.2345.
    std::string text;
    bool fraction = false;
    for (char c : written) {
        if (group != 0 && c == group) {
            if (fraction)
                throw FunctionError("ORA-01722: invalid number");
            continue;
        }
        fraction = fraction || (decimal != 0 && c == decimal);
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
    registerFunction<sum>(state, fn::sum, -1, stable);
    registerFunction<product>(state, fn::product, -1, stable);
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
