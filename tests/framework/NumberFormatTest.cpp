/*
 * Checks the conversions between numbers and their text in both directions. One table runs each
 * value through the plain and the grouped format, so that rounding and sign must agree in the two;
 * the parsing tests then read typed text that need not be well formed. Separators are passed with
 * every call, so no settings have to be prepared or restored.
 */
#include "framework/NumberFormat.h"

#include <limits>

#include <gtest/gtest.h>

namespace r10::framework {
namespace {

struct FormatCase {
    long double value;
    int decimals;
    const char* fixed;
    const char* grouped;
};

class NumberFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormatTest, FixedAndGroupedWithCommaDecimals) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatFixed(c.value, c.decimals, u','), c.fixed);
    EXPECT_EQ(FormatGrouped(c.value, c.decimals, u',', u'.'), c.grouped);
}

// Values such as 999.995 and 0.005 have no exact binary form, so rounding what is stored could go
// either way; the expected texts follow the decimal digits. 999 and 1000 lie on either side of the
// first group separator, and 2147483648 is one more than a signed 32-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberFormatTest,
    ::testing::Values(FormatCase{1234.5L, 2, "1234,50", "1.234,50"},
                      FormatCase{0, 2, "0,00", "0,00"}, FormatCase{0, 0, "0", "0"},
                      FormatCase{7, 0, "7", "7"}, FormatCase{999, 0, "999", "999"},
                      FormatCase{-1234567.891L, 2, "-1234567,89", "-1.234.567,89"},
                      // Half away from zero on the decimal digits, not on the binary value.
                      FormatCase{0.125L, 2, "0,13", "0,13"},
                      FormatCase{-0.125L, 2, "-0,13", "-0,13"}, FormatCase{2.5L, 0, "3", "3"},
                      // A carry that adds an integer digit and a group.
                      FormatCase{999.995L, 2, "1000,00", "1.000,00"},
                      // Rounds to zero: no minus sign.
                      FormatCase{-0.004L, 2, "0,00", "0,00"},
                      FormatCase{0.0049L, 2, "0,00", "0,00"}, FormatCase{0.005L, 2, "0,01", "0,01"},
                      FormatCase{1e-30L, 3, "0,000", "0,000"},
                      FormatCase{123456789012.0L, 1, "123456789012,0", "123.456.789.012,0"},
                      FormatCase{2147483648.0L, 0, "2147483648", "2.147.483.648"}));

// These come out as bare words: the two decimals asked for add neither digits nor a separator.
TEST(NumberFormatTest, NonFiniteValues) {
    EXPECT_EQ(FormatFixed(std::numeric_limits<long double>::quiet_NaN(), 2, u','), "NAN");
    EXPECT_EQ(FormatFixed(std::numeric_limits<long double>::infinity(), 2, u','), "INF");
    EXPECT_EQ(FormatGrouped(-std::numeric_limits<long double>::infinity(), 2, u',', u'.'), "-INF");
}

TEST(NumberFormatTest, SeparatorsAreParameters) {
    EXPECT_EQ(FormatGrouped(1234567.5L, 1, u'.', u','), "1,234,567.5");
    EXPECT_EQ(FormatFixed(1234567.5L, 1, u'.'), "1234567.5");
}

TEST(ParseTypedNumberTest, KeepsDigitsAndTheFirstSeparator) {
    struct Case {
        const char* text;
        long double value;
    };
    // Periods are dropped here because the comma is the decimal separator, so 1.000 is a thousand.
    // In 1,2,3 the second comma is dropped and the digits run on to 1.23. A minus counts only in
    // front of the digits, so 5- is 5, and text without digits gives 0.
    const Case cases[] = {
        {"-1.234,5", -1234.5L}, {"", 0},       {"-", 0},    {",5", 0.5L},   {"12,34", 12.34L},
        {"1,2,3", 1.23L},       {"abc12", 12}, {"--5", -5}, {"5-", 5},      {"-0", 0},
        {"1.000", 1000},        {"  42 ", 42}, {"-,", 0},   {"-,5", -0.5L}, {"x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseTypedNumber(QString::fromUtf8(c.text), u','), c.value);
    }
}

TEST(ParseTypedNumberTest, ReadsFullExtendedPrecisionWhateverTheProcessLocale) {
    // 19 significant digits survive in the extended type.
    EXPECT_EQ(ParseTypedNumber("1234567890123456789", u','), 1234567890123456789.0L);
    // With the period as decimal separator the first one counts and the second is dropped.
    EXPECT_EQ(ParseTypedNumber("1.234.5", u'.'), 1.2345L);
}

} // namespace
} // namespace r10::framework
