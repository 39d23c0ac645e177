#include "reportengine/PdfSyntax.h"

#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace r10::reportengine::pdf {

void appendInteger(QByteArray& out, std::int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr - digits);
}

void appendNumber(QByteArray& out, double value, int decimals) {
    static constexpr std::int64_t kScales[] = {1,      10,      100,      1000,      10000,
                                               100000, 1000000, 10000000, 100000000, 1000000000};
    decimals = std::clamp(decimals, 1, 9);
    const std::int64_t scale = kScales[decimals];
    // Rounded once to the last decimal kept, then split: no "0.30000000000000004".
    std::int64_t scaled = std::llround(value * double(scale));
    if (scaled < 0) {
        out.append('-');
        scaled = -scaled;
    }
    appendInteger(out, scaled / scale);
    std::int64_t fraction = scaled % scale;
    if (fraction == 0)
        return;
    int width = decimals;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --width;
    }
    char digits[10];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char('0' + fraction % 10);
        fraction /= 10;
    }
    out.append('.');
    out.append(digits, width);
}

QByteArray textString(const QString& text) {
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

QByteArray date(const QDateTime& when) {
    return "D:" +
           when.toTimeZone(QTimeZone::utc()).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
           'Z';
}

char* writeLiteralStringBytes(char* out, const char* bytes, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (c == '(' || c == ')' || c == '\\') {
            *out++ = '\\';
            *out++ = c;
        } else if (c == '\r') {
            *out++ = '\\';
            *out++ = 'r';
        } else {
            *out++ = c;
        }
    }
    return out;
}

// Level 1 of zlib, chosen by measurement on the 92 pages of a 3,000-head demo day: level 3 made
// the file 6 % smaller at a fifth more time, level 6 a fifth smaller at two and a half times the
// time of the whole PDF step.
Deflated::Deflated(QByteArrayView data)
    : storage_(qCompress(reinterpret_cast<const uchar*>(data.data()), data.size(), 1)) {}

} // namespace r10::reportengine::pdf
