#pragma once

// Date values of the plant's server and their text forms.
//
// A date value is a count of days since 30/12/1899 with the time of day as the fraction, rounded
// to the second; a date without time is a whole number. Formats use the server's elements,
// matched without regard to case: YYYY, RRRR, YY, RR, MM, MON (JAN..DEC), DD, HH24, HH12, HH,
// MI, SS, AM/PM, FM (toggles the zero padding of numbers), punctuation and blanks, and
// "quoted text".

#include "plantdb/NumberText.h"

#include <QDateTime>

#include <string>
#include <string_view>

namespace r10::plantdb {

inline constexpr std::string_view kSessionDateFormat = "DD/MM/YYYY"; // after regional set-up
inline constexpr std::string_view kDefaultDateFormat = "DD-MON-RR";  // before it

double roundToSecond(double dateValue);
double toDateValue(const QDateTime& dateTime);
double toDateValue(const QDate& date);
QDateTime fromDateValue(double dateValue);

// TO_CHAR(date, format). Throws FormatError "ORA-01821: date format not recognized".
std::string formatDate(double dateValue, std::string_view format);

// TO_DATE(text, format). Separators in the format match any punctuation or blank in the text;
// fields may have fewer digits than their element; missing year and month are the current ones,
// a missing day is 1. Throws FormatError with the server's message (ORA-01843 not a valid
// month, ORA-01847 day out of range, ORA-01839 no such day in that month, ORA-01861 literal
// does not match, ...).
double parseDate(std::string_view text, std::string_view format);

} // namespace r10::plantdb
