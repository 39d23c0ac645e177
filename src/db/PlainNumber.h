#pragma once

// A number written the way the plant's server shows it: plain decimal digits with '.', no
// exponent, as many significant digits as the value carries (the server keeps up to 38), no
// trailing zeros. Only values beyond 38 digits before the point fall back to an exponent.

#include <QString>

namespace r10::db {

QString plainDecimal(double value);

} // namespace r10::db
