/*
 * Turns session-format date text into a day count, and a day count into SQL number text. Parsing
 * runs one forward-only cursor over the text, checks the calendar ranges, then adds the time of
 * day as a fraction; any mismatch or leftover character yields nullopt.
 */
#include "db/oracle/DateLiterals.h"

#include <charconv>
#include <cstdint>

namespace r10::db::oracle {

namespace {

class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    // Reads `min` to `max` decimal digits.
    std::optional<int> digits(std::size_t min, std::size_t max) {
        int value = 0;
        std::size_t n = 0;
        while (n < max && pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
            value = value * 10 + (s_[pos_] - '0');
            ++pos_;
            ++n;
        }
        // Digits already consumed stay consumed on failure, so callers give up instead of trying
        // another format.
        if (n < min)
            return std::nullopt;
        return value;
    }
    bool accept(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool atEnd() const { return pos_ == s_.size(); }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last: 1 March has doy 0 and 29
    // February doy 365.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so 399 is subtracted first to round negative years down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days; 719468 shifts the result so that 01/01/1970 gives 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

constexpr std::int64_t kUnixEpochAsDateValue = 25569; // 01/01/1970 counted from 30/12/1899

} // namespace

std::optional<double> parseSessionDate(std::string_view text) {
    Reader r(text);
    const auto day = r.digits(1, 2);
    if (!day || !r.accept('/'))
        return std::nullopt;
    const auto month = r.digits(1, 2);
    if (!month || !r.accept('/'))
        return std::nullopt;
    const auto year = r.digits(4, 4);
    // The month range must be tested before daysInMonth, which indexes its table with month - 1.
    if (!year || *year < 1 || *month < 1 || *month > 12 || *day < 1 ||
        *day > daysInMonth(*year, *month))
        return std::nullopt;
    int seconds = 0;
    if (!r.atEnd()) {
        if (!r.accept(' '))
            return std::nullopt;
        while (r.accept(' ')) {
        }
        const auto h = r.digits(1, 2);
        if (!h || !r.accept(':'))
            return std::nullopt;
        const auto mi = r.digits(2, 2);
        if (!mi || !r.accept(':'))
            return std::nullopt;
        const auto ss = r.digits(2, 2);
        if (!ss || !r.atEnd() || *h > 23 || *mi > 59 || *ss > 59)
            return std::nullopt;
        seconds = *h * 3600 + *mi * 60 + *ss;
    }
    const double days =
        static_cast<double>(daysFromCivil(*year, *month, *day) + kUnixEpochAsDateValue);
    // 01/01/1970 06:00:00 gives 25569 + 21600 / 86400.0 = 25569.25.
    return days + seconds / 86400.0;
}

std::string dateValueLiteral(double value) {
    // The shortest text that reads back as the same double; whole days come out as integers.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so the length comes from result.ptr.
    return std::string(buffer, result.ptr);
}

} // namespace r10::db::oracle
