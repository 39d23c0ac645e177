#pragma once

// Numbers written as text the way the plant's server writes them: its plain form (implicit
// conversion, '||', TO_CHAR without a format) and TO_CHAR with a number format model.
// Pure functions; the session passes its regional separators in.

#include <stdexcept>
#include <string>
#include <string_view>

namespace r10::plantdb {

// The session's regional number characters: '.' and ',' until the session's regional parameters
// are set, ',' and '.' afterwards.
struct Separators {
    char decimal = '.';
    char group = ',';
};

// A format model or value the server refuses; what() is the server's "ORA-nnnnn: ..." text.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Plain form: at most 15 significant digits (what a double carries reliably), no exponent, no
// trailing zeros, no decimal separator for whole numbers, and no zero before the separator of a
// fraction (0.5 is ".5", -0.25 is "-.25"), as the server writes them.
std::string plainNumber(double value, char decimalSeparator);

// True when `format` is meant as a number format model (it has a 9 or a 0 outside quoted text),
// false when it is a date format. formatNumber still rejects an invalid model.
bool isNumberFormat(std::string_view format);

// TO_CHAR(value, format) for the elements FM, 9, 0, D, G, ',' and '.':
//  - without FM the text is as wide as the model plus one position for the sign, padded on the
//    left with blanks: TO_CHAR(5,'00') is " 05", TO_CHAR(-5,'00') is "-05";
//  - FM drops the padding and, in the fraction, the trailing zeros that stand on 9 positions;
//  - integer digits before the first 0 of the model are blank when they are leading zeros; a
//    zero value with no fraction in the model still prints "0";
//  - D and G are the session's separators, '.' and ',' stand for themselves; a group separator
//    prints only with a digit to its left;
//  - the value is rounded half away from zero to the positions of the fraction; a value too
//    large for the model gives '#' over the whole width.
// Throws FormatError "ORA-01481: invalid number format model" for anything else.
std::string formatNumber(double value, std::string_view format, Separators separators);

} // namespace r10::plantdb
