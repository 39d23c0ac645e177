#include "plantdb/DecimalArithmetic.h"

#include "platform/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace r10::plantdb {
namespace {

// The shortest decimal form of a finite, non-zero magnitude: digits d1 d2 ... dn meaning
// d1.d2...dn × 10^exponent.
struct ShortestForm {
    std::string digits;
    int exponent = 0;
};

ShortestForm shortestForm(double magnitude) {
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude, std::chars_format::scientific);
    *written.ptr = '\0';
    // buffer: d[.ddd]e±xx
    char* e = std::strchr(buffer, 'e');
    ShortestForm form;
    form.exponent = std::atoi(e + 1);
    form.digits.assign(1, buffer[0]);
    if (buffer[1] == '.')
        form.digits.append(buffer + 2, e);
    return form;
}

// Exact powers of ten as doubles (10^22 is the last one a double holds exactly).
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMaxScaledPlaces = 15;
// Whole numbers below 2^53 are exact in a double.
constexpr double kExactWholeLimit = 9007199254740992.0;

// `binary` (the double result of an operation) written with at most `places` decimal places:
// the decimal answer of operands with that many places, when a double can show it.
double withPlaces(double binary, int places) {
    if (!std::isfinite(binary) || decimalPlaces(binary) <= places)
        return binary;
    return roundDecimal(binary, places, false);
}

// The magnitude of a finite value read from its shortest plain digits ("0.4", not the binary
// 0.40000000000000002220...) at the precision of long double.
long double extendedMagnitude(double value) {
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    return platform::parseUnsignedDecimal(
        std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)));
}

} // namespace

int decimalPlaces(double value) {
    if (!std::isfinite(value) || value == std::trunc(value))
        return 0;
    const ShortestForm form = shortestForm(std::fabs(value));
    const int places = static_cast<int>(form.digits.size()) - 1 - form.exponent;
    return places > 0 ? places : 0;
}

double roundDecimal(double value, long long places, bool truncate) {
    if (!std::isfinite(value) || value == 0.0)
        return value;
    const ShortestForm form = shortestForm(std::fabs(value));
    std::string digits = form.digits;
    const int exponent = form.exponent;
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

double decimalSum(double a, double b) {
    return withPlaces(a + b, std::max(decimalPlaces(a), decimalPlaces(b)));
}

double decimalDifference(double a, double b) {
    return withPlaces(a - b, std::max(decimalPlaces(a), decimalPlaces(b)));
}

double decimalProduct(double a, double b) {
    return withPlaces(a * b, decimalPlaces(a) + decimalPlaces(b));
}

double decimalQuotient(double dividend, double divisor) {
    if (!std::isfinite(dividend) || !std::isfinite(divisor) || dividend == 0.0)
        return dividend / divisor;
    const long double quotient = extendedMagnitude(dividend) / extendedMagnitude(divisor);
    const double magnitude = static_cast<double>(quotient);
    return std::signbit(dividend) != std::signbit(divisor) ? -magnitude : magnitude;
}

double decimalRemainder(double dividend, double divisor) {
    const int places = std::max(decimalPlaces(dividend), decimalPlaces(divisor));
    if (std::isfinite(dividend) && std::isfinite(divisor) && places <= kMaxScaledPlaces) {
        const double scale = kPowersOfTen[places];
        const double scaledDividend = std::round(dividend * scale);
        const double scaledDivisor = std::round(divisor * scale);
        if (std::fabs(scaledDividend) < kExactWholeLimit &&
            std::fabs(scaledDivisor) < kExactWholeLimit && scaledDivisor != 0.0) {
            const auto remainder =
                static_cast<long long>(scaledDividend) % static_cast<long long>(scaledDivisor);
            return static_cast<double>(remainder) / scale;
        }
    }
    return std::fmod(dividend, divisor);
}

} // namespace r10::plantdb
