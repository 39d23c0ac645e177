// The server's date functions over date values (days since 30/12/1899, the time of day as the
// fraction): month arithmetic, TRUNC and ROUND to a unit of a format, TO_CHAR in the session's
// date format, and the range check of date arithmetic.

#include "plantdb/DateText.h"
#include "plantdb/DialectFunctions.h"
#include "plantdb/FunctionSupport.h"
#include "plantdb/ServerFunctions.h"

#include <QString>

#include <cmath>

namespace r10::plantdb {
namespace {

// 01/01/0001 and the day after 31/12/9999, as date values.
constexpr double kFirstDate = -693593.0;
constexpr double kEndOfDates = 2958466.0;

double checkedDate(double value) {
    if (!(value >= kFirstDate && value < kEndOfDates))
        throw FunctionError("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    return value;
}

std::optional<double> dateArgument(sqlite3_value* value, const ServerSession::State& state) {
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return std::nullopt;
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return checkedDate(sqlite3_value_double(value));
    const auto text = textArgument(value, state.separators());
    if (!text || text->empty())
        return std::nullopt;
    return parseDate(*text, state.dateFormat());
}

double timeOfDay(double date) {
    return date - std::floor(date);
}

QDate dayOf(double date) {
    return fromDateValue(std::floor(date)).date();
}

// The date value of a day with the time of day of `time`.
double withTime(const QDate& day, double time) {
    return checkedDate(toDateValue(day) + time);
}

// The date value of a date expression, unchanged unless it left the calendar's range.
void checkDate(sqlite3_context* context, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        checkedDate(sqlite3_value_double(argv[0]));
    sqlite3_result_value(context, argv[0]);
}

// TO_CHAR(date [, format]); without a format, the session's date format.
void dateToChar(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const ServerSession::State& state = stateOf(context);
    const auto date = dateArgument(argv[0], state);
    const auto format = argc > 1 ? textArgument(argv[1], state.separators())
                                 : std::optional<std::string>(std::string(state.dateFormat()));
    if (!date || !format || format->empty()) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, formatDate(*date, *format));
}

// ADD_MONTHS(date, n): the same day n months on; the last day of a month stays the last day,
// and a day the target month lacks becomes its last day.
void addMonths(sqlite3_context* context, int, sqlite3_value** argv) {
    const ServerSession::State& state = stateOf(context);
    const auto date = dateArgument(argv[0], state);
    const auto months = numberArgument(argv[1], state.separators());
    if (!date || !months) {
        sqlite3_result_null(context);
        return;
    }
    const double whole = std::trunc(*months);
    if (std::fabs(whole) > 120000)
        checkedDate(kEndOfDates);
    const QDate day = dayOf(*date);
    const QDate target = day.addMonths(static_cast<int>(whole));
    const bool lastDay = day.day() == day.daysInMonth();
    const QDate result = lastDay ? QDate(target.year(), target.month(), target.daysInMonth()) : target;
    if (!result.isValid())
        checkedDate(kEndOfDates);
    sqlite3_result_double(context, withTime(result, timeOfDay(*date)));
}

void lastDay(sqlite3_context* context, int, sqlite3_value** argv) {
    const auto date = dateArgument(argv[0], stateOf(context));
    if (!date) {
        sqlite3_result_null(context);
        return;
    }
    const QDate day = dayOf(*date);
    sqlite3_result_double(context, withTime(QDate(day.year(), day.month(), day.daysInMonth()),
                                            timeOfDay(*date)));
}

// MONTHS_BETWEEN(d1, d2): whole months when both are the same day of the month or both the
// last day of their months; otherwise the rest counts in 31-day months, time included.
void monthsBetween(sqlite3_context* context, int, sqlite3_value** argv) {
    const ServerSession::State& state = stateOf(context);
    const auto first = dateArgument(argv[0], state);
    const auto second = dateArgument(argv[1], state);
    if (!first || !second) {
        sqlite3_result_null(context);
        return;
    }
    const QDate a = dayOf(*first);
    const QDate b = dayOf(*second);
    const double months = (a.year() - b.year()) * 12.0 + (a.month() - b.month());
    const bool bothLast = a.day() == a.daysInMonth() && b.day() == b.daysInMonth();
    if (a.day() == b.day() || bothLast) {
        resultNumber(context, months);
        return;
    }
    const double days = (a.day() - b.day()) + (timeOfDay(*first) - timeOfDay(*second));
    sqlite3_result_double(context, months + days / 31.0);
}

enum class Unit { Year, Quarter, Month, Day, Hour, Minute };

Unit unitOf(const std::string& format) {
    const QString f = QString::fromStdString(format).trimmed().toUpper();
    static const std::pair<const char*, Unit> units[] = {
        {"SYYYY", Unit::Year}, {"YYYY", Unit::Year},   {"YEAR", Unit::Year},
        {"SYEAR", Unit::Year}, {"YYY", Unit::Year},    {"YY", Unit::Year},
        {"Y", Unit::Year},     {"RRRR", Unit::Year},   {"RR", Unit::Year},
        {"Q", Unit::Quarter},  {"MONTH", Unit::Month}, {"MON", Unit::Month},
        {"MM", Unit::Month},   {"RM", Unit::Month},    {"DD", Unit::Day},
        {"DDD", Unit::Day},    {"J", Unit::Day},       {"HH", Unit::Hour},
        {"HH12", Unit::Hour},  {"HH24", Unit::Hour},   {"MI", Unit::Minute}};
    for (const auto& [name, unit] : units)
        if (f == QLatin1String(name))
            return unit;
    throw FunctionError("ORA-01898: too many precision specifiers");
}

// TRUNC/ROUND(date [, format]): the start of the unit the date lies in, or for ROUND the
// nearest start (a day from noon, a month from the 16th, a year from July, a quarter from the
// 16th of its second month).
template <bool Round> void truncDate(sqlite3_context* context, int argc, sqlite3_value** argv) {
    const ServerSession::State& state = stateOf(context);
    const auto date = dateArgument(argv[0], state);
    const auto format =
        argc > 1 ? textArgument(argv[1], state.separators()) : std::optional<std::string>("DD");
    if (!date || !format) {
        sqlite3_result_null(context);
        return;
    }
    const QDate day = dayOf(*date);
    double result = 0;
    switch (unitOf(*format)) {
    case Unit::Year: {
        const bool up = Round && day.month() >= 7;
        result = toDateValue(QDate(day.year() + (up ? 1 : 0), 1, 1));
        break;
    }
    case Unit::Quarter: {
        const int firstMonth = (day.month() - 1) / 3 * 3 + 1;
        const bool up = Round && (day.month() > firstMonth + 1 ||
                                  (day.month() == firstMonth + 1 && day.day() >= 16));
        result = toDateValue(QDate(day.year(), firstMonth, 1).addMonths(up ? 3 : 0));
        break;
    }
    case Unit::Month: {
        const bool up = Round && day.day() >= 16;
        result = toDateValue(QDate(day.year(), day.month(), 1).addMonths(up ? 1 : 0));
        break;
    }
    case Unit::Day:
        result = std::floor(*date) + (Round && timeOfDay(*date) >= 0.5 ? 1 : 0);
        break;
    case Unit::Hour:
    case Unit::Minute: {
        const double perDay = unitOf(*format) == Unit::Hour ? 24.0 : 1440.0;
        const double units = roundToSecond(timeOfDay(*date)) * perDay;
        const double whole = Round ? std::floor(units + 0.5) : std::floor(units + 1e-9);
        result = std::floor(*date) + whole / perDay;
        break;
    }
    }
    sqlite3_result_double(context, checkedDate(result));
}

} // namespace

void registerDateFunctions(ServerSession::State& state) {
    constexpr auto stable = Stability::StableInStatement;
    registerFunction<checkDate>(state, fn::checkDate, 1, stable);
    registerFunction<dateToChar>(state, fn::dateToChar, 1, stable);
    registerFunction<dateToChar>(state, fn::dateToChar, 2, stable);
    registerFunction<truncDate<false>>(state, fn::truncDate, 1, stable);
    registerFunction<truncDate<false>>(state, fn::truncDate, 2, stable);
    registerFunction<truncDate<true>>(state, fn::roundDate, 1, stable);
    registerFunction<truncDate<true>>(state, fn::roundDate, 2, stable);
    registerFunction<addMonths>(state, "ADD_MONTHS", 2, stable);
    registerFunction<lastDay>(state, "LAST_DAY", 1, stable);
    registerFunction<monthsBetween>(state, "MONTHS_BETWEEN", 2, stable);
}

} // namespace r10::plantdb
