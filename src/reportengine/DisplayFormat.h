#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace r10::reportengine {

// The separators numbers are printed with (the module's regional settings: "1.234,56").
struct NumberSeparators {
    QChar decimal = u',';
    QChar thousands = u'.';
};

// The text a data field prints for `value` under a display format:
// - null: empty;
// - date/time values (QDateTime, QDate, QTime, or a number of days since 30/12/1899 under a date
//   format): `format` made of d, dd, m, mm, yy, yyyy, h, hh, n, nn (minutes), s, ss, z, zzz
//   (letters in any case; "m" right after an hour means minutes), quoted text and other characters
//   printed as they stand; without a format "dd/mm/yyyy", plus " hh:nn:ss" when there is a time;
// - numbers: `format` in the sections "positive;negative;zero" made of 0 (digit), # (optional
//   digit), "." (decimal point), "," (group thousands) and literal text, e.g. "#,0.00;-#,0.00";
//   the value is rounded half away from zero to the decimals the format shows, a negative section
//   replaces the minus sign, a value that rounds to zero prints with the zero section (or the
//   positive one, never as "-0,00"); without a format a number prints in plain form: up to 15
//   significant digits, no exponent, no trailing zeros, no group separator (5 -> "5", 5.5 ->
//   "5,5");
// - anything else: its text.
QString formatValue(const QVariant& value, const QString& format,
                    const NumberSeparators& separators = {});

QString formatNumber(double value, const QString& format, const NumberSeparators& separators = {});
QString formatPlainNumber(double value, const NumberSeparators& separators = {});
QString formatDateTime(const QDateTime& value, const QString& format);

// A number of days since 30/12/1899 with the time of day as the fraction, as a date and time
// (local time, to the millisecond).
QDateTime dateTimeFromDays(double days);

// Whether `value` is a number equal to zero (what "blank when zero" tests).
bool isNumericZero(const QVariant& value);

// Whether `value` holds a number (integer or floating point of any width).
bool isNumeric(const QVariant& value);

} // namespace r10::reportengine
