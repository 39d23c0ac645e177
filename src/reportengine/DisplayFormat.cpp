/*
 * Turns a QVariant into the text a report field prints. formatValue() picks a path by the value's
 * type: dates, times and day counts under a date format go through formatDateTime(), numbers
 * become a Decimal. A Decimal is then either printed plainly or rounded and dressed by a
 * NumberSection parsed from the format. Integers take an exact path of their own, while doubles
 * are first cut to 15 significant digits. The functions keep no state between calls, so the format
 * is parsed again for each value.
 */
#include "reportengine/DisplayFormat.h"

#include <QDate>
#include <QTime>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace r10::reportengine {

namespace {

// A non-negative decimal number as digits: value = 0.d1d2...dn x 10^intDigits. Numbers are
// rounded on this decimal form, not on the binary double, so 2.675 rounds to 2.68 as a person
// reading "2.675" expects.
struct Decimal {
    // Held without leading or trailing zeros once trim() has run: 12.5 is "125" with intDigits 2,
    // 1200 is "12" with intDigits 4, and 0.05 is "5" with intDigits -1.
    std::string digits;
    int intDigits = 0;

    // Takes finite values only, because the parsing below needs the exponent that infinity and NaN
    // do not have. The sign is dropped here and travels separately as a bool.
    static Decimal fromDouble(double value, int significant) {
        char buf[64];
        // With 15 significant digits the longest text is 21 characters (one digit, the point, 14
        // digits and "e+308"), so the buffer has room. The double nearest to 2.675 comes out as
        // 2.67500000000000e+00, which hides its binary error.
        const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                       std::chars_format::scientific, significant - 1);
        const std::string text(buf, res.ptr);
        const auto e = text.find('e');
        Decimal d;
        for (std::size_t i = 0; i < e; ++i) {
            if (text[i] != '.')
                d.digits.push_back(text[i]);
        }
        // Scientific form has one digit before the point and Decimal has none, hence the extra 1:
        // 2.675 has exponent 0 and gets intDigits 1.
        d.intDigits = std::stoi(text.substr(e + 1)) + 1;
        d.trim();
        return d;
    }

    // Keeps the full precision of a 64-bit integer, which a detour through double would lose above
    // 2^53.
    static Decimal fromInteger(std::uint64_t magnitude) {
        Decimal d;
        d.digits = std::to_string(magnitude);
        d.intDigits = static_cast<int>(d.digits.size());
        d.trim();
        return d;
    }

    // Holds only after trim(), which reduces a string of zeros to no digits.
    bool isZero() const { return digits.empty(); }

    // Drops trailing zero digits and leading zeros; zero becomes no digits.
    void trim() {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        std::size_t lead = 0;
        while (lead < digits.size() && digits[lead] == '0')
            ++lead;
        digits.erase(0, lead);
        // A dropped leading zero moves the point: "05" with intDigits 1 becomes "5" with intDigits
        // 0, still 0.5. Dropped trailing zeros leave intDigits alone.
        intDigits -= static_cast<int>(lead);
        if (digits.empty())
            intDigits = 0;
    }

    // Rounds half away from zero to `decimals` places after the point.
    void roundTo(int decimals) {
        // The number of leading digits that survive. For 2.675 to two places it is 1 + 2 = 3, so
        // the fourth digit, 5, decides and "267" becomes "268".
        const long keep = static_cast<long>(intDigits) + decimals;
        if (keep >= static_cast<long>(digits.size()))
            return;
        // The value is then less than a tenth of the last place shown, so it rounds to zero: 0.004
        // to one place gives keep = -1. With keep = 0 the first digit still decides, and 0.05
        // becomes 0.1.
        if (keep < 0) {
            digits.clear();
            trim();
            return;
        }
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            // Carries through a run of nines. For 9.99 to one place, "99" turns into "00", the
            // inserted 1 makes it "100" with intDigits 2, and trim() leaves "1", which reads as
            // 10.
            long i = keep - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++intDigits;
            } else {
                ++digits[static_cast<std::size_t>(i)];
            }
        }
        trim();
    }

    // Positions outside the stored digits read as zero. That restores the zeros trim() removed and
    // supplies those between the point and the first digit of a small fraction.
    char digitAt(long position) const {
        if (position < 0 || position >= static_cast<long>(digits.size()))
            return '0';
        return digits[static_cast<std::size_t>(position)];
    }

    // Empty for values below 1; the callers decide whether a zero goes in front of the point.
    QString integerPart() const {
        QString out;
        for (long k = 0; k < intDigits; ++k)
            out.append(QLatin1Char(digitAt(k)));
        return out;
    }

    // Cuts after `count` digits without rounding, so roundTo() has to come first. For 0.05 two
    // digits give "05", the first read from position -1.
    QString fraction(int count) const {
        QString out;
        for (int k = 0; k < count; ++k)
            out.append(QLatin1Char(digitAt(static_cast<long>(intDigits) + k)));
        return out;
    }

    // Digits after the point that are not zero, counted to the last significant one.
    int fractionLength() const { return std::max(0, static_cast<int>(digits.size()) - intDigits); }
};

// A double carries 15 decimal digits faithfully. Stopping there keeps noise out of the text: 0.1 +
// 0.2 prints as 0.3, not 0.30000000000000004.
constexpr int kSignificantDigits = 15;

// One section of a numeric format: literal text around a digit pattern.
struct NumberSection {
    QString prefix;
    QString suffix;
    // Counts the 0 characters before the point; # adds nothing. "#,0.00" gives one integer digit,
    // grouping, and a minimum and maximum of two decimals.
    int minIntegerDigits = 0;
    bool grouped = false;
    int minDecimals = 0;
    int maxDecimals = 0;
    // False for a section of plain text, which then prints without the number.
    bool hasPattern = false;
};

// Cuts at semicolons outside quotes. The list has at least one entry, an empty one for an empty
// format, so callers may read sections[0] unchecked.
QStringList splitSections(const QString& format) {
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            current.append(c);
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            // The quotes stay in the section because parseSection() has to see them to tell
            // literal text from pattern characters.
            current.append(c);
        } else if (c == u';') {
            sections.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    sections.append(current);
    return sections;
}

// Reads a section in three phases: prefix, digit pattern, suffix. The first literal after the
// pattern ends it for good, so in "0 kg 0" the second 0 is printed as text.
NumberSection parseSection(const QString& text) {
    NumberSection s;
    bool inPattern = false;
    bool afterPattern = false;
    bool afterPoint = false;
    QChar quote;
    auto literal = [&](QChar c) {
        if (inPattern || afterPattern) {
            afterPattern = inPattern || afterPattern;
            inPattern = false;
            s.suffix.append(c);
        } else {
            s.prefix.append(c);
        }
    };
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal(c);
            continue;
        }
        const bool patternChar = c == u'0' || c == u'#' || c == u',' || c == u'.';
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (patternChar && !afterPattern) {
            inPattern = true;
            s.hasPattern = true;
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                // A comma asks for grouping wherever it stands before the point, and the group
                // size is fixed at three. After the point it has no effect.
                if (!afterPoint)
                    s.grouped = true;
            } else if (afterPoint) {
                ++s.maxDecimals;
                // A 0 makes the decimals up to its own place mandatory, including any # before it:
                // "0.0##" shows one to three decimals, "0.#0" exactly two.
                if (c == u'0')
                    s.minDecimals = s.maxDecimals;
            } else if (c == u'0') {
                ++s.minIntegerDigits;
            }
        } else {
            literal(c);
        }
    }
    return s;
}

QString groupThousands(const QString& digits, QChar separator) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts from the right: in "1234567" separators go before indexes 1 and 4. The test i > 0
        // keeps "123456" from starting with one.
        if (i > 0 && (n - i) % 3 == 0)
            out.append(separator);
        out.append(digits[i]);
    }
    return out;
}

// Expects a value already rounded to s.maxDecimals. The minus goes ahead of the prefix, so -5
// under "(0)" prints as "-(5)".
QString applySection(const NumberSection& s, const Decimal& value, bool minus,
                     const NumberSeparators& sep) {
    QString out;
    if (minus)
        out.append(u'-');
    out.append(s.prefix);
    if (s.hasPattern) {
        QString integer = value.integerPart();
        // A value below 1 has no integer digits, so the zeros come from the pattern: 0.5 prints
        // "0,50" under "0.00" and ",50" under "#.00".
        while (integer.size() < s.minIntegerDigits)
            integer.prepend(u'0');
        out.append(s.grouped ? groupThousands(integer, sep.thousands) : integer);
        // Shows the decimals the value has, within the pattern's limits: under "0.0##", 2 prints
        // as "2,0" and 2.25 as "2,25".
        const int decimals = std::clamp(value.fractionLength(), s.minDecimals, s.maxDecimals);
        if (decimals > 0) {
            out.append(sep.decimal);
            out.append(value.fraction(decimals));
        }
    }
    out.append(s.suffix);
    return out;
}

QString formatDecimal(const Decimal& magnitude, bool negative, const QString& format,
                      const NumberSeparators& sep) {
    const QStringList sections = splitSections(format);
    const NumberSection positive = parseSection(sections[0]);
    // An empty section counts as absent, so "0.00;;" prints negatives and zeros with the first
    // section.
    const bool hasNegative = sections.size() > 1 && !sections[1].isEmpty();
    const bool hasZero = sections.size() > 2 && !sections[2].isEmpty();

    NumberSection chosen = negative && hasNegative ? parseSection(sections[1]) : positive;
    Decimal rounded = magnitude;
    // Rounding comes before the zero test because the decimals shown decide what is zero: -0.004
    // under "0.00;(0.00)" becomes zero and prints "0,00", without sign or brackets.
    rounded.roundTo(chosen.maxDecimals);
    if (rounded.isZero()) {
        if (hasZero)
            return applySection(parseSection(sections[2]), rounded, false, sep);
        return applySection(positive, rounded, false, sep);
    }
    const bool minus = negative && !hasNegative;
    return applySection(chosen, rounded, minus, sep);
}

// Adds the leading zero a format would have to ask for, so 0.5 prints "0,5". Zero returns early
// and thereby loses the sign of -0.0.
QString plainDecimal(const Decimal& magnitude, bool negative, const NumberSeparators& sep) {
    if (magnitude.isZero())
        return QStringLiteral("0");
    QString out;
    if (negative)
        out.append(u'-');
    const QString integer = magnitude.integerPart();
    out.append(integer.isEmpty() ? QStringLiteral("0") : integer);
    const int decimals = magnitude.fractionLength();
    if (decimals > 0) {
        out.append(sep.decimal);
        out.append(magnitude.fraction(decimals));
    }
    return out;
}

// An unquoted 0 or # makes it a number format whatever letters surround it, as in "0 days". Quoted
// text counts for neither side, and a format of z alone is not taken as a date.
bool isDateFormat(const QString& format) {
    bool dateLetters = false;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (c == u'0' || c == u'#')
            return false;
        switch (c.toLower().unicode()) {
        case u'd':
        case u'm':
        case u'y':
        case u'h':
        case u'n':
        case u's':
            dateLetters = true;
            break;
        default:
            break;
        }
    }
    return dateLetters;
}

QString padded(int value, int width) {
    return QString::number(value).rightJustified(width, u'0');
}

// Day 0 of the day count, so day 1 is 31/12/1899. It also serves as the date of values that hold
// only a time.
const QDate kDayZero(1899, 12, 30);

} // namespace

QString formatNumber(double value, const QString& format, const NumberSeparators& separators) {
    // Infinity and NaN have no digits to format, so Qt's own text is printed and the format is
    // ignored.
    if (!std::isfinite(value))
        return QString::number(value);
    if (format.isEmpty())
        return formatPlainNumber(value, separators);
    return formatDecimal(Decimal::fromDouble(value, kSignificantDigits), std::signbit(value),
                         format, separators);
}

QString formatPlainNumber(double value, const NumberSeparators& separators) {
    if (!std::isfinite(value))
        return QString::number(value);
    return plainDecimal(Decimal::fromDouble(value, kSignificantDigits), std::signbit(value),
                        separators);
}

QString formatDateTime(const QDateTime& value, const QString& format) {
    if (!value.isValid())
        return QString();
    // The default shows the time only when it is not midnight, so a date-time at exactly 00:00:00
    // prints like a plain date.
    const QString fmt = format.isEmpty()
                            ? (value.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                           : QStringLiteral("dd/mm/yyyy hh:nn:ss"))
                            : format;
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < fmt.size();) {
        const QChar c = fmt[i];
        if (c == u'"' || c == u'\'') {
            qsizetype end = fmt.indexOf(c, i + 1);
            // An unclosed quote runs to the end of the format. Skipping the text leaves afterHour
            // as it was, so the quoted h in hh"h"mm keeps mm as minutes: 14:05 prints "14h05".
            if (end < 0)
                end = fmt.size();
            out.append(QStringView(fmt).mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        // A run of one letter in either case is a single field, and its length chooses between the
        // padded and the short form.
        while (i + run < fmt.size() && fmt[i + run].toLower() == lower)
            ++run;
        bool hour = false;
        switch (lower.unicode()) {
        case u'd':
            out.append(run >= 2 ? padded(date.day(), 2) : QString::number(date.day()));
            break;
        case u'm':
            // "hh:mm" prints minutes and "dd/mm" the month. Printing minutes clears afterHour, so
            // a later "m" means the month again.
            if (afterHour)
                out.append(run >= 2 ? padded(time.minute(), 2) : QString::number(time.minute()));
            else
                out.append(run >= 2 ? padded(date.month(), 2) : QString::number(date.month()));
            break;
        case u'y':
            // Three or more letters give the four-digit year, fewer the last two digits: 2007
            // prints "2007" or "07".
            out.append(run >= 3 ? padded(date.year(), 4) : padded(date.year() % 100, 2));
            break;
        case u'h':
            out.append(run >= 2 ? padded(time.hour(), 2) : QString::number(time.hour()));
            hour = true;
            break;
        case u'n':
            out.append(run >= 2 ? padded(time.minute(), 2) : QString::number(time.minute()));
            break;
        case u's':
            out.append(run >= 2 ? padded(time.second(), 2) : QString::number(time.second()));
            break;
        case u'z':
            out.append(run >= 3 ? padded(time.msec(), 3) : QString::number(time.msec()));
            break;
        default:
            out.append(QStringView(fmt).mid(i, run));
            // Separators between an hour and its minutes keep "m" meaning minutes.
            hour = afterHour && (c == u':' || c == u' ');
            break;
        }
        afterHour = hour;
        i += run;
    }
    return out;
}

QDateTime dateTimeFromDays(double days) {
    const double whole = std::trunc(days);
    // The fraction is a time of day counted forward from midnight even for negative numbers: -1.25
    // is 29/12/1899 at 06:00, not a quarter of a day earlier.
    const double fraction = std::fabs(days - whole);
    qint64 msecs = std::llround(fraction * 86400000.0);
    qint64 dayCount = static_cast<qint64>(whole);
    // Rounding can reach a full day, which QTime cannot hold. 1.9999999999 gives 86400000 ms and
    // becomes day 2 at 00:00; negative counts move away from zero in the same way.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        dayCount += days < 0 ? -1 : 1;
    }
    return QDateTime(kDayZero.addDays(dayCount),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

// Booleans and numeric strings do not count as numbers, so formatValue() handles them apart.
bool isNumeric(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isNumericZero(const QVariant& value) {
    // The null test is needed because a null number converts to 0 and would pass for a zero.
    if (value.isNull() || !isNumeric(value))
        return false;
    return value.toDouble() == 0.0;
}

namespace {

bool isFloatingPoint(const QVariant& value) {
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

bool isUnsigned(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

QString formatInteger(const QVariant& value, const QString& format, const NumberSeparators& sep) {
    bool negative = false;
    std::uint64_t magnitude = 0;
    // Unsigned values are read as such because those above 2^63 - 1 do not fit qint64.
    if (isUnsigned(value)) {
        magnitude = value.toULongLong();
    } else {
        const qint64 v = value.toLongLong();
        negative = v < 0;
        // Negating in unsigned arithmetic also works for the smallest qint64, whose magnitude
        // 9223372036854775808 has no signed counterpart.
        magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    }
    const Decimal d = Decimal::fromInteger(magnitude);
    if (format.isEmpty())
        return plainDecimal(d, negative, sep);
    return formatDecimal(d, negative, format, sep);
}

} // namespace

QString formatValue(const QVariant& value, const QString& format,
                    const NumberSeparators& separators) {
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime(), format);
    case QMetaType::QDate:
        return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)), format);
    case QMetaType::QTime:
        // A time needs its own default: with an empty format formatDateTime() would print the date
        // of day zero as well, or nothing else at midnight.
        return formatDateTime(QDateTime(kDayZero, value.toTime()),
                              format.isEmpty() ? QStringLiteral("hh:nn:ss") : format);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    if (isNumeric(value)) {
        // The format decides whether a number is a date: 1.5 under "dd/mm/yyyy hh:nn" prints
        // "31/12/1899 12:00". This test precedes the numeric paths, which would treat the letters
        // as literal text.
        if (!format.isEmpty() && isDateFormat(format))
            return formatDateTime(dateTimeFromDays(value.toDouble()), format);
        if (isFloatingPoint(value))
            return formatNumber(value.toDouble(), format, separators);
        return formatInteger(value, format, separators);
    }
    return value.toString();
}

} // namespace r10::reportengine
