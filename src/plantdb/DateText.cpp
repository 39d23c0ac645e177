/*
 * Converts between date values (days as a double, with the time as the fraction), Qt dates and
 * text laid out by a server-style format string. Formatting and parsing share one path: the format
 * is first split into tokens, and a switch over them then either appends text or consumes it.
 * Formatting gets its calendar fields by splitting the value into whole days and seconds. Parsing
 * collects fields in whatever order the format gives them, and checks ranges and combines them
 * only after the whole text is consumed. Bad formats and bad input both surface as FormatError
 * with an ORA message.
 */
#include "plantdb/DateText.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace r10::plantdb {
namespace {

constexpr double kSecondsPerDay = 86400.0;
// Day zero for both directions of conversion, so 01/01/1900 is 2; moving it would shift the
// meaning of all date values.
const QDate kEpoch(1899, 12, 30);
// Upper case and three letters each: startsWithNoCase raises only the text to upper case, and
// parseDate advances by a fixed 3 after a match.
constexpr std::array<const char*, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

enum class Kind {
    Year4,
    Year2,
    RoundYear4,
    RoundYear2,
    Month,
    MonthName,
    Day,
    Hour24,
    Hour12,
    Minute,
    Second,
    Meridian,
    FillMode,
    Literal
};

struct Token {
    Kind kind;
    std::string literal; // for Literal
};

// `word` must already be upper case. `pos` must not exceed text.size(), or the unsigned
// subtraction wraps; at the exact end the remainder is 0 and a non-empty word simply fails to
// match.
bool startsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
    if (text.size() - pos < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[pos + i])) != word[i])
            return false;
    return true;
}

[[noreturn]] void unrecognized() {
    throw FormatError("ORA-01821: date format not recognized");
}

std::vector<Token> tokenize(std::string_view format) {
    // The first match wins, so a longer word must precede its own prefix. With HH ahead of HH24,
    // "HH24" would give Hour12 and then stop on the digit 2 as unrecognized.
    static const std::array<std::pair<std::string_view, Kind>, 15> words = {{
        {"YYYY", Kind::Year4},
        {"RRRR", Kind::RoundYear4},
        {"HH24", Kind::Hour24},
        {"HH12", Kind::Hour12},
        {"MON", Kind::MonthName},
        {"YY", Kind::Year2},
        {"RR", Kind::RoundYear2},
        {"MM", Kind::Month},
        {"DD", Kind::Day},
        {"HH", Kind::Hour12},
        {"MI", Kind::Minute},
        {"SS", Kind::Second},
        {"AM", Kind::Meridian},
        {"PM", Kind::Meridian},
        {"FM", Kind::FillMode},
    }};
    std::vector<Token> tokens;
    size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos];
        // Tested before the punctuation branch, because ispunct also accepts the quote character
        // and would turn it into a one-character literal.
        if (c == '"') {
            const size_t end = format.find('"', pos + 1);
            if (end == std::string_view::npos)
                unrecognized();
            tokens.push_back({Kind::Literal, std::string(format.substr(pos + 1, end - pos - 1))});
            pos = end + 1;
            continue;
        }
        if (std::ispunct(static_cast<unsigned char>(c)) || c == ' ') {
            tokens.push_back({Kind::Literal, std::string(1, c)});
            ++pos;
            continue;
        }
        bool matched = false;
        for (const auto& [word, kind] : words) {
            if (startsWithNoCase(format, pos, word)) {
                tokens.push_back({kind, {}});
                pos += word.size();
                matched = true;
                break;
            }
        }
        // Letters and digits outside quotes must belong to a known word, so a format such as "DDX"
        // is rejected instead of copying the X.
        if (!matched)
            unrecognized();
    }
    return tokens;
}

// Both format strings take a width argument, so the call has the same shape either way; width 0
// without padding gives 7 as "7", against "07" with it.
std::string number(int value, int width, bool pad) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, pad ? "%0*d" : "%*d", pad ? width : 0, value);
    return buffer;
}

[[noreturn]] void fail(const char* message) {
    throw FormatError(message);
}

} // namespace

double roundToSecond(double dateValue) {
    return std::round(dateValue * kSecondsPerDay) / kSecondsPerDay;
}

double toDateValue(const QDate& date) {
    return static_cast<double>(kEpoch.daysTo(date));
}

double toDateValue(const QDateTime& dateTime) {
    return toDateValue(dateTime.date()) +
           dateTime.time().msecsSinceStartOfDay() / 1000 / kSecondsPerDay;
}

QDateTime fromDateValue(double dateValue) {
    // Rounding the whole value before splitting it lets a time just short of midnight carry into
    // the next day: 1.999999 becomes 172800 seconds, which is day 2 at 00:00:00.
    const auto totalSeconds = static_cast<long long>(std::llround(dateValue * kSecondsPerDay));
    long long days = totalSeconds / 86400;
    long long seconds = totalSeconds % 86400;
    // Division truncates toward zero, so a negative value needs a borrowed day to keep the time
    // within 0..86399. For -0.25 the split is 0 days and -21600 seconds, which becomes day -1 at
    // 64800 seconds, or 29/12/1899 18:00.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    return QDateTime(kEpoch.addDays(days), QTime(0, 0).addSecs(static_cast<int>(seconds)));
}

std::string formatDate(double dateValue, std::string_view format) {
    const std::vector<Token> tokens = tokenize(format);
    const QDateTime moment = fromDateValue(dateValue);
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Hours 0 and 12 both show as 12 on the 12-hour clock; 18 shows as 6.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    bool pad = true;
    std::string text;
    for (const Token& token : tokens) {
        switch (token.kind) {
        case Kind::Year4:
        case Kind::RoundYear4:
            text += number(date.year(), 4, pad);
            break;
        case Kind::Year2:
        case Kind::RoundYear2:
            text += number(date.year() % 100, 2, pad);
            break;
        case Kind::Month:
            text += number(date.month(), 2, pad);
            break;
        case Kind::MonthName:
            text += kMonths[static_cast<size_t>(date.month() - 1)];
            break;
        case Kind::Day:
            text += number(date.day(), 2, pad);
            break;
        case Kind::Hour24:
            text += number(time.hour(), 2, pad);
            break;
        case Kind::Hour12:
            text += number(hour12, 2, pad);
            break;
        case Kind::Minute:
            text += number(time.minute(), 2, pad);
            break;
        case Kind::Second:
            text += number(time.second(), 2, pad);
            break;
        case Kind::Meridian:
            text += time.hour() < 12 ? "AM" : "PM";
            break;
        case Kind::FillMode:
            // Affects only the numbers after it, until the next FM: 5 March under "FMDD/MM" gives
            // "5/3", and under "FMDD/FMMM" gives "5/03".
            pad = !pad;
            break;
        case Kind::Literal:
            text += token.literal;
            break;
        }
    }
    return text;
}

double parseDate(std::string_view text, std::string_view format) {
    const std::vector<Token> tokens = tokenize(format);
    const QDate today = QDate::currentDate();
    // Fields the format leaves out keep these starting values, so a format without year or month
    // gives a result that depends on the day it runs.
    int year = today.year();
    int month = today.month();
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    std::optional<bool> afternoon;
    bool twelveHour = false;

    size_t pos = 0;
    // Skips leading blanks, then takes one to `maxDigits` digits. The cap lets adjoining fields
    // such as DDMMYYYY split "05032024" correctly, and at four digits or fewer the value cannot
    // overflow. The digit count is returned as well because the RR years depend on it.
    auto readNumber = [&](size_t maxDigits) {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (pos >= text.size())
            fail("ORA-01840: input value not long enough for date format");
        if (!std::isdigit(static_cast<unsigned char>(text[pos])))
            fail("ORA-01858: a non-numeric character was found where a numeric was expected");
        int value = 0;
        size_t digits = 0;
        while (pos < text.size() && digits < maxDigits &&
               std::isdigit(static_cast<unsigned char>(text[pos]))) {
            value = value * 10 + (text[pos++] - '0');
            ++digits;
        }
        return std::pair{value, digits};
    };

    for (const Token& token : tokens) {
        switch (token.kind) {
        case Kind::Year4:
            year = readNumber(4).first;
            break;
        case Kind::Year2:
            // YY stays in the current century, unlike RR: while the year is 20xx, 99 means 2099.
            year = today.year() / 100 * 100 + readNumber(2).first;
            break;
        case Kind::RoundYear4:
        case Kind::RoundYear2: {
            const auto [value, digits] = readNumber(4);
            // More than two digits are taken as the full year; otherwise 49 becomes 2049 and 50
            // becomes 1950.
            year = digits > 2 ? value : (value < 50 ? 2000 + value : 1900 + value);
            break;
        }
        case Kind::Month:
            month = readNumber(2).first;
            break;
        case Kind::MonthName: {
            bool found = false;
            for (size_t m = 0; m < kMonths.size() && !found; ++m) {
                if (startsWithNoCase(text, pos, kMonths[m])) {
                    month = static_cast<int>(m) + 1;
                    pos += 3;
                    found = true;
                }
            }
            if (!found)
                fail("ORA-01843: not a valid month");
            break;
        }
        case Kind::Day:
            day = readNumber(2).first;
            break;
        case Kind::Hour24:
            hour = readNumber(2).first;
            break;
        case Kind::Hour12:
            hour = readNumber(2).first;
            twelveHour = true;
            break;
        case Kind::Minute:
            minute = readNumber(2).first;
            break;
        case Kind::Second:
            second = readNumber(2).first;
            break;
        case Kind::Meridian:
            if (startsWithNoCase(text, pos, "AM") || startsWithNoCase(text, pos, "PM")) {
                // Only recorded here, since the marker may come before the hour in the format; it
                // is applied after the loop, and only when a 12-hour element was read.
                afternoon = std::toupper(static_cast<unsigned char>(text[pos])) == 'P';
                pos += 2;
            } else {
                fail("ORA-01855: AM/A.M. or PM/P.M. required");
            }
            break;
        case Kind::FillMode:
            break;
        case Kind::Literal:
            for (char expected : token.literal) {
                if (pos >= text.size())
                    break; // the server accepts a text that ends before trailing separators
                const char c = text[pos];
                const bool separator = std::ispunct(static_cast<unsigned char>(c)) || c == ' ';
                const bool expectedSeparator =
                    std::ispunct(static_cast<unsigned char>(expected)) || expected == ' ';
                // A separator accepts any other separator, so "05-03-2024" reads under DD/MM/YYYY;
                // other literal characters must match, ignoring case.
                if (expectedSeparator ? !separator
                                      : std::toupper(static_cast<unsigned char>(c)) !=
                                            std::toupper(static_cast<unsigned char>(expected)))
                    fail("ORA-01861: literal does not match format string");
                ++pos;
            }
            break;
        }
    }
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos < text.size())
        fail("ORA-01830: date format picture ends before converting entire input string");

    if (twelveHour) {
        if (hour < 1 || hour > 12)
            fail("ORA-01849: hour must be between 1 and 12");
        // The remainder turns 12 into 0 before the afternoon shift: 12 AM is 0, 12 PM is 12 and 3
        // PM is 15. Without a marker the hour counts as morning.
        hour = hour % 12 + (afternoon.value_or(false) ? 12 : 0);
    }
    // Year and month are checked before the QDate below is built, because Qt has no year 0 and an
    // invalid date reports 0 days in its month. Fields are read from digits alone, so they cannot
    // be negative.
    if (year == 0)
        fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    if (month < 1 || month > 12)
        fail("ORA-01843: not a valid month");
    if (day < 1 || day > 31)
        fail("ORA-01847: day of month must be between 1 and last day of month");
    // Catches days that pass the general 1..31 check but not this month's length, such as
    // 29/02/2023, where 29 > 28.
    if (day > QDate(year, month, 1).daysInMonth())
        fail("ORA-01839: date not valid for month specified");
    if (hour > 23)
        fail("ORA-01850: hour must be between 0 and 23");
    if (minute > 59)
        fail("ORA-01851: minutes must be between 0 and 59");
    if (second > 59)
        fail("ORA-01852: seconds must be between 0 and 59");
    // 01/01/1900 06:00 gives 2 + 21600 / 86400 = 2.25.
    return toDateValue(QDate(year, month, day)) +
           (hour * 3600 + minute * 60 + second) / kSecondsPerDay;
}

} // namespace r10::plantdb
