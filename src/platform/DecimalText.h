#pragma once

// Reading typed decimal numbers at the full precision of long double, the same on every system:
// std::from_chars for long double reads only double precision with MinGW's library.

#include <string_view>

namespace r10::platform {

// `text` is digits with at most one '.', no sign and no exponent ("0", "12.5", "0012.500").
// The result is the correctly rounded long double, whatever the process's locale.
long double parseUnsignedDecimal(std::string_view text);

} // namespace r10::platform
