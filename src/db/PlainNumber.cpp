/*
 * Takes the shortest round-trip digits of a double from scientific notation and sets them out
 * again around a decimal point. NaN, the infinities and zero leave first, since the digit layout
 * below does not suit them.
 */
#include "db/PlainNumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace r10::db {

QString plainDecimal(double value) {
    // The server shows an infinite value as '~' (and '-~').
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-~") : QStringLiteral("~");
    // Negative zero compares equal as well and so loses its sign.
    if (value == 0.0)
        return QStringLiteral("0");
    char buffer[64];
    // The shortest digits that read back as the same value.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, std::fabs(value),
                                       std::chars_format::scientific);
    *written.ptr = '\0';
    char* e = std::strchr(buffer, 'e');
    const int exponent = std::atoi(e + 1);
    if (exponent >= 38)
        return QString::fromLatin1(buffer, static_cast<qsizetype>(written.ptr - buffer))
            .prepend(value < 0 ? QStringLiteral("-") : QString());
    std::string digits(1, buffer[0]);
    if (buffer[1] == '.')
        digits.append(buffer + 2, e);
    std::string text = value < 0 ? "-" : "";
    // 0.0025 arrives as 2.5e-03: 3 - 1 = 2 zeros follow the point, then the digits 25.
    if (exponent < 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        text += digits;
        // 1500 arrives as 1.5e+03: digits 15, then 3 + 1 - 2 = 2 zeros.
        text.append(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        // 12.5 arrives as 1.25e+01: 1 + 1 = 2 digits stand before the point, the rest after.
        text.append(digits, 0, static_cast<std::size_t>(exponent) + 1);
        text += '.';
        text.append(digits, static_cast<std::size_t>(exponent) + 1, std::string::npos);
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace r10::db
