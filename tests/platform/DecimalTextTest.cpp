#include "platform/DecimalText.h"

#include <gtest/gtest.h>

#include <string_view>

namespace r10::platform {
namespace {

// Each text must read as the long double the compiler makes of the same literal: correctly
// rounded to the extended precision, which is more than a double holds.
TEST(DecimalText, ReadsAtTheFullPrecisionOfLongDouble) {
    const struct {
        std::string_view text;
        long double expected;
    } cases[] = {
        {"0", 0.0L},
        {"000", 0.0L},
        {"0.000", 0.0L},
        {"7", 7.0L},
        {"0.1", 0.1L},
        {"26.3", 26.3L},
        {"0012.500", 12.5L},
        {"1234567890.123456789", 1234567890.123456789L},
        {"0.000000000000000000000000001", 0.000000000000000000000000001L},
        {"9999999999999999999", 9999999999999999999.0L},
        {"18446744073709551615.5", 18446744073709551615.5L}, // past 19 digits
        {"123.", 123.0L},
        {".5", 0.5L},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseUnsignedDecimal(c.text), c.expected) << c.text;
    // A double could not tell these apart; the extended type can.
    EXPECT_NE(parseUnsignedDecimal("1.0000000000000000001"), 1.0L);
}

} // namespace
} // namespace r10::platform
