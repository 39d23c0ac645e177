#pragma once

// Date-times as the module counts them: days since 30/12/1899 00:00, the time of day as the
// fraction (0.5 is noon). Before that day the whole part counts backwards and the fraction
// still adds time forwards: -1.25 is 29/12/1899 06:00.
//
// Conversions are wall-clock: no time zone is involved. Times are kept to the millisecond.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace r10::db {

// Throws DbError for an invalid date.
double daysFromDate(QDate date);
double daysFromDateTime(const QDateTime& dateTime);

QDate dateFromDays(double days);
QDateTime dateTimeFromDays(double days); // local-time QDateTime with the same wall-clock value

// The module's text form: "dd/mm/yyyy", with " hh:mm:ss" when there is a time of day; only
// "hh:mm:ss" when the whole part is 0 and there is a time (the platform's habit).
QString formatDays(double days);

// Reads "dd/mm/yyyy", optionally followed by " hh:mm" or " hh:mm:ss". Throws DbError for
// anything else.
double parseDays(const QString& text);

} // namespace r10::db
