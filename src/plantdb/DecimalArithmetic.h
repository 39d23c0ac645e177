#pragma once

// Arithmetic on the embedded database's numbers as the decimal numbers they stand for.
//
// The server's numbers are decimal: 5.8 - 5.4 is exactly .4 and 0.1 + 0.2 is .3. The embedded
// database keeps them as doubles, whose plain binary arithmetic gives 0.39999999999999947 and
// 0.30000000000000004, and those digits would reach the module as values, in comparisons and in
// text. Each operand is taken as its shortest decimal form (the literal or the stored value it
// came from), and the result is the double nearest to the decimal answer:
//  - a sum, difference or product of decimals has no more decimal places than its operands
//    together allow (the larger count for + and -, their total for *), so the binary result is
//    rounded to that many places; when that count is beyond what a double shows anyway, the
//    binary result is already the nearest and is kept as it is;
//  - a quotient is worked out from the decimal forms at the extended precision of long double
//    and rounded once to a double (0.3 / 0.1 is 3, not 2.9999999999999996);
//  - a remainder is exact on the operands scaled to whole numbers (MOD(0.3, 0.1) is 0).
// A result that does not fit a double comes back infinite; the caller raises the overflow.
// Pure functions, no locale.

namespace r10::plantdb {

// Digits after the decimal point in the shortest decimal form of `value` (0 for whole numbers).
int decimalPlaces(double value);

// `value` rounded (half away from zero) or truncated to `places` decimal places (negative:
// places before the point), worked on its shortest decimal form, so that ROUND(1.005, 2) is 1.01
// as on the server, not 1.0 as the binary value would give.
double roundDecimal(double value, long long places, bool truncate);

double decimalSum(double a, double b);
double decimalDifference(double a, double b);
double decimalProduct(double a, double b);
// `divisor` is not zero.
double decimalQuotient(double dividend, double divisor);
// The remainder with the sign of the dividend (dividend - divisor * TRUNC(dividend / divisor));
// `divisor` is not zero.
double decimalRemainder(double dividend, double divisor);

} // namespace r10::plantdb
