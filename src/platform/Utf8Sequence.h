#pragma once

// Well-formed UTF-8, one character at a time.

#include <cstddef>
#include <string_view>

namespace r10::platform {

// Length of the valid UTF-8 sequence starting at `at`, or 0 when the byte there starts none.
// Overlong forms, surrogates, values past U+10FFFF and cut sequences are invalid.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

} // namespace r10::platform
