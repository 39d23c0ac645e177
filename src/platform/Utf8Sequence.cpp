/*
 * Measures one sequence by its lead byte, then decodes it to rule out forbidden values: E2 82 AC
 * gives 0x2, 0x82, then 0x20AC, so 3.
 */
#include "platform/Utf8Sequence.h"

namespace r10::platform {

std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(at);
    if (b < 0x80)
        return 1;
    std::size_t length = 0;
    char32_t value = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        value = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        value = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        value = b & 0x07;
    } else {
        return 0;
    }
    // Subtracting avoids an overflow of at + length; `at` must lie inside the text.
    if (length > text.size() - at)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(at + k) & 0x3F);
    }
    // E0 80 AF, for example, decodes to 0x2F, which needs one byte and not three.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    return length;
}

} // namespace r10::platform
