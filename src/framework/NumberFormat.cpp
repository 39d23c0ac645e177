#include "framework/NumberFormat.h"

#include "platform/DecimalText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace r10::framework {

namespace {

// The extended type keeps 18 decimal digits faithfully; a 19th or 20th digit shows only the
// binary approximation (0.005 would read 0.0049999999999999999999 and round down).
constexpr int significantDigits = 18;

// Adds one to a string of decimal digits ("199" -> "200", "99" -> "100", "" -> "1").
void incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

QString groupThousands(const std::string& integerDigits, QChar separator) {
    QString out;
    const auto count = static_cast<int>(integerDigits.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            out += separator;
        out += QChar::fromLatin1(integerDigits[static_cast<size_t>(i)]);
    }
    return out;
}

QString format(long double value, int decimals, QChar decimalSeparator,
               std::optional<QChar> thousandSeparator) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (decimals < 0)
        decimals = 0;

    // "%.17Le" yields exactly 18 significant digits, correctly rounded from the binary value:
    // [-]d.dddddddddddddddddde[+-]xx
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Le", significantDigits - 1, value);
    const bool negative = buffer[0] == '-';
    const char* p = buffer + (negative ? 1 : 0);
    std::string digits(1, *p);
    for (p += 2; *p >= '0' && *p <= '9'; ++p)
        digits += *p;
    const int exponent = std::atoi(p + 1);

    // n = round(|value| * 10^decimals), as a digit string: the first `keep` significant digits,
    // rounded on the digit after them.
    const long keep = static_cast<long>(exponent) + 1 + decimals;
    std::string n;
    if (keep > 0) {
        n = keep <= significantDigits
                ? digits.substr(0, static_cast<size_t>(keep))
                : digits + std::string(static_cast<size_t>(keep - significantDigits), '0');
    }
    if (keep >= 0 && keep < significantDigits && digits[static_cast<size_t>(keep)] >= '5')
        incrementDigits(n);

    const auto firstNonZero = n.find_first_not_of('0');
    n = firstNonZero == std::string::npos ? std::string() : n.substr(firstNonZero);
    const bool isZero = n.empty();
    if (n.size() < static_cast<size_t>(decimals) + 1)
        n.insert(0, static_cast<size_t>(decimals) + 1 - n.size(), '0');

    const std::string integerDigits = n.substr(0, n.size() - static_cast<size_t>(decimals));
    QString out;
    if (negative && !isZero)
        out += u'-';
    out += thousandSeparator ? groupThousands(integerDigits, *thousandSeparator)
                             : QString::fromLatin1(integerDigits);
    if (decimals > 0) {
        out += decimalSeparator;
        out += QString::fromLatin1(n.substr(integerDigits.size()));
    }
    return out;
}

} // namespace

QString FormatFixed(long double value, int decimals, QChar decimalSeparator) {
    return format(value, decimals, decimalSeparator, std::nullopt);
}

QString FormatGrouped(long double value, int decimals, QChar decimalSeparator,
                      QChar thousandSeparator) {
    return format(value, decimals, decimalSeparator, thousandSeparator);
}

long double ParseTypedNumber(const QString& text, QChar decimalSeparator) {
    std::string collected = "0";
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            collected += static_cast<char>(c.unicode());
        } else if (c == decimalSeparator && !separatorSeen) {
            separatorSeen = true;
            collected += '.';
        }
    }
    // Read in the "C" convention whatever the process locale says, at full precision.
    long double value = platform::parseUnsignedDecimal(collected);
    if (collected != "0" && text.startsWith(u'-'))
        value = -value;
    return value;
}

} // namespace r10::framework
