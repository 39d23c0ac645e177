/*
 * Converts between calendar values and day counts by way of Julian day numbers, and between day
 * counts and text. Readers of a count go through splitDays, which separates the day from the time;
 * writers with a time go through combine, its inverse. Both treat the fraction as a magnitude, so
 * the two must change together. Bad input throws DbError.
 */
#include "db/DateTimeDays.h"

#include "db/DbError.h"

#include <QRegularExpression>

#include <cmath>

namespace r10::db {

namespace {

constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;

qint64 epochJulianDay() {
    static const qint64 day = QDate(1899, 12, 30).toJulianDay();
    return day;
}

// Splits a day count into whole days and milliseconds of the day, carrying a time that rounds
// up to midnight into the next day.
void splitDays(double days, qint64& wholeDays, qint64& msOfDay) {
    // NaN passes a plain magnitude comparison, hence the separate finiteness test. The bound keeps
    // the cast to qint64 in range.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        throw DbError(QStringLiteral("Invalid date-time value"));
    // Truncation towards zero, not floor, leaves the fraction as time of day: -1.25 gives day -1
    // and 21600000 ms (06:00).
    const double whole = std::trunc(days);
    wholeDays = static_cast<qint64>(whole);
    msOfDay = std::llround(std::fabs(days - whole) * msPerDay);
    if (msOfDay >= msPerDay) {
        msOfDay -= msPerDay;
        wholeDays += days < 0 ? -1 : 1;
    }
}

double combine(QDate date, QTime time) {
    const double whole = daysFromDate(date);
    const double fraction = time.msecsSinceStartOfDay() / double(msPerDay);
    // Below zero the time is subtracted to grow the magnitude: day -1 at 06:00 becomes -1.25,
    // where adding would give -0.75.
    return whole < 0 ? whole - fraction : whole + fraction;
}

} // namespace

double daysFromDate(QDate date) {
    if (!date.isValid())
        throw DbError(QStringLiteral("Invalid date"));
    return static_cast<double>(date.toJulianDay() - epochJulianDay());
}

double daysFromDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        throw DbError(QStringLiteral("Invalid date-time"));
    return combine(dateTime.date(), dateTime.time());
}

QDate dateFromDays(double days) {
    qint64 whole = 0;
    qint64 ms = 0;
    splitDays(days, whole, ms);
    return QDate::fromJulianDay(epochJulianDay() + whole);
}

QDateTime dateTimeFromDays(double days) {
    qint64 whole = 0;
    qint64 ms = 0;
    splitDays(days, whole, ms);
    return QDateTime(QDate::fromJulianDay(epochJulianDay() + whole),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString formatDays(double days) {
    qint64 whole = 0;
    qint64 ms = 0;
    splitDays(days, whole, ms);
    const QDate date = QDate::fromJulianDay(epochJulianDay() + whole);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
    const QString timeText = time.toString(QStringLiteral("HH:mm:ss"));
    // 0.5 gives "12:00:00", which parseDays does not accept; exactly 0 still prints as
    // "30/12/1899".
    if (whole == 0 && ms != 0)
        return timeText;
    const QString dateText = date.toString(QStringLiteral("dd/MM/yyyy"));
    // Milliseconds are cut from the text, so a time under one second prints as 00:00:00.
    return ms == 0 ? dateText : dateText + QLatin1Char(' ') + timeText;
}

double parseDays(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        throw DbError(QStringLiteral("'%1' is not a valid date").arg(text));
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(),
                     match.captured(1).toInt());
    QTime time(0, 0);
    if (match.hasCaptured(4))
        time = QTime(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.hasCaptured(6) ? match.captured(6).toInt() : 0);
    // The pattern checks only digit counts; 31/02/2024 or 25:00 matches it and is rejected here.
    if (!date.isValid() || !time.isValid())
        throw DbError(QStringLiteral("'%1' is not a valid date").arg(text));
    return combine(date, time);
}

} // namespace r10::db
