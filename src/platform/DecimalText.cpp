#include "platform/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>

namespace r10::platform {
namespace {

// 10^n exactly: 5^27 still fits the 64-bit significand of long double.
constexpr int kMaxExactPowerOfTen = 27;
// Any 19 decimal digits fit an unsigned 64-bit integer, and so the significand exactly.
constexpr std::size_t kMaxExactDigits = 19;

long double powerOfTen(int n) {
    long double result = 1;
    for (int i = 0; i < n; ++i)
        result *= 10;
    return result;
}

} // namespace

long double parseUnsignedDecimal(std::string_view text) {
    const std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    std::string digits(whole);
    digits += fraction;
    const std::size_t leadingZeros = std::min(digits.find_first_not_of('0'), digits.size());
    const std::size_t significant = digits.size() - leadingZeros;
    if (significant == 0)
        return 0;
    if (significant <= kMaxExactDigits &&
        fraction.size() <= static_cast<std::size_t>(kMaxExactPowerOfTen)) {
        unsigned long long mantissa = 0;
        std::from_chars(digits.data() + leadingZeros, digits.data() + digits.size(), mantissa);
        // Both operands are exact, so the one division rounds correctly.
        return static_cast<long double>(mantissa) / powerOfTen(static_cast<int>(fraction.size()));
    }
    // Longer texts: strtold rounds correctly on glibc and MinGW alike, but reads the decimal
    // point of the C library's locale.
    std::string localeText(text);
    if (point != std::string_view::npos)
        localeText[point] = *std::localeconv()->decimal_point;
    return std::strtold(localeText.c_str(), nullptr);
}

} // namespace r10::platform
