#pragma once

// How the module writes and reads decimal numbers typed into its edit boxes. Pure functions;
// the separators are parameters so callers pass the module's regional settings.

#include <QChar>
#include <QString>

namespace r10::framework {

// Fixed format: optional minus, the integer digits, then `decimalSeparator` and exactly
// `decimals` digits (no separator when `decimals` is 0). The value is first taken to the 18
// significant digits the extended type holds faithfully, then rounded half away from zero to
// `decimals` places, so 0.125 gives "0,13", 0.005 gives "0,01" and 999.995 gives "1000,00".
// A value that rounds to zero has no minus sign.
// NaN and infinities give "NAN", "INF" and "-INF".
QString FormatFixed(long double value, int decimals, QChar decimalSeparator);

// The fixed format with the integer digits grouped in threes by `thousandSeparator`.
QString FormatGrouped(long double value, int decimals, QChar decimalSeparator,
                      QChar thousandSeparator);

// Reads a typed text leniently: keeps the digits and the first `decimalSeparator`, drops every
// other character (minus signs, thousands separators, later separators, letters), and negates
// the result when the text starts with '-' and holds a nonzero digit or a separator
// ("-1.234,5" reads -1234.5; "", "-" and "abc" read 0; ",5" reads 0.5).
long double ParseTypedNumber(const QString& text, QChar decimalSeparator);

} // namespace r10::framework
