/*
 * Checks the conversions between Qt dates and a day count held as a double, where 0.0 is midnight
 * on 30 December 1899 and the fraction is the time of day. One table drives both directions, so
 * both conversions are held to the same expected numbers. The remaining tests cover rounding near
 * midnight, the day/month/year text form and input that must raise DbError.
 */
#include "db/DateTimeDays.h"
#include "db/DbError.h"

#include <gtest/gtest.h>

namespace r10::db {
namespace {

struct DayCase {
    QDateTime wallClock;
    double days;
};

TEST(DateTimeDays, CountsDaysFromTheEndOf1899BothWays) {
    const DayCase cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), 1.0},
        {QDateTime(QDate(1899, 12, 30), QTime(12, 0)), 0.5},
        // Before the epoch the fraction still adds time forwards.
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(1900, 3, 1), QTime(0, 0)), 61.0},
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 45292.0},
        {QDateTime(QDate(2023, 3, 15), QTime(18, 0)), 45000.75},
        {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), 45351.0 + 86399.0 / 86400.0},
    };
    for (const DayCase& c : cases) {
        SCOPED_TRACE(c.wallClock.toString(Qt::ISODate).toStdString());
        EXPECT_DOUBLE_EQ(daysFromDateTime(c.wallClock), c.days);
        // 86399/86400 has no exact double, so the way back must round to reach 23:59:59 and not
        // stop a millisecond short of it.
        const QDateTime back = dateTimeFromDays(c.days);
        EXPECT_EQ(back.date(), c.wallClock.date());
        EXPECT_EQ(back.time(), c.wallClock.time());
        EXPECT_EQ(dateFromDays(c.days), c.wallClock.date());
    }
}

TEST(DateTimeDays, ATimeJustShortOfMidnightRoundsIntoTheNextDay) {
    // 45291 is 31/12/2023 and the missing 1e-10 of a day is about 0.009 ms. The time rounds to
    // 24:00, which QTime cannot hold, so the carry has to move the date on.
    const QDateTime t = dateTimeFromDays(45291.0 + 0.9999999999);
    EXPECT_EQ(t.date(), QDate(2024, 1, 1));
    EXPECT_EQ(t.time(), QTime(0, 0));
}

TEST(DateTimeDays, FormatsAndParsesTheModuleDateFormat) {
    EXPECT_EQ(formatDays(45292), "01/01/2024");
    EXPECT_EQ(formatDays(45292.25), "01/01/2024 06:00:00");
    EXPECT_DOUBLE_EQ(parseDays("1/1/2024"), 45292.0);
    EXPECT_DOUBLE_EQ(parseDays(" 01/01/2024 06:00 "), 45292.25);
    EXPECT_DOUBLE_EQ(parseDays("01/01/2024 06:00:36"), 45292.25 + 36.0 / 86400.0);
    for (const char* bad : {"2024-01-01", "32/01/2024", "01/01/24", "01/01/2024 25:00", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parseDays(bad), DbError);
    }
}

TEST(DateTimeDays, RefusesInvalidInput) {
    EXPECT_THROW(daysFromDate(QDate()), DbError);
    EXPECT_THROW(dateFromDays(std::numeric_limits<double>::quiet_NaN()), DbError);
    EXPECT_THROW(dateFromDays(1e12), DbError);
}

} // namespace
} // namespace r10::db
