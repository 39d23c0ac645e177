/*
 * Pins down how single values become text under a display format, and how day counts become dates.
 * Most of it is a table: each row of kCases runs as its own test through formatValue with the
 * default separators, a comma for decimals and a dot for thousands. Separate tests cover other
 * separators, non-finite numbers, the day epoch and the zero test.
 */
#include "reportengine/DisplayFormat.h"

#include <gtest/gtest.h>

#include <limits>

using namespace r10::reportengine;

namespace {

// One table row. The name also becomes part of the test's name, so it must be unique and hold only
// letters and digits.
struct FormatCase {
    const char* name;
    QVariant value;
    const char* format;
    const char* expected;
};

// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// the raw bytes.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class DisplayFormatCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DisplayFormatCases, PrintsTheExpectedText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected));
}

// Must stand before kCases, which copies it during initialization. Month 3 and minute 7 differ, so
// a mix-up of the two meanings of "mm" would show.
const QDateTime kMorning(QDate(2024, 3, 4), QTime(6, 7, 8));

// Semicolons separate the formats for positive, negative and zero values. As a double, 2.675 lies
// slightly below its decimal form, so rounding the binary value would give 2,67 instead of the
// expected 2,68. In dates "mm" is the month, but minutes after an hour: "hh:mm" gives 06:07. Day
// count 45355.25 is 4 March 2024 plus a quarter day, 06:00.
const FormatCase kCases[] = {
    // The register's numeric format, with the module's separators.
    {"Grouped", 1234.5, "#,0.00;-#,0.00", "1.234,50"},
    {"NegativeSection", -1234.5, "#,0.00;-#,0.00", "-1.234,50"},
    {"Zero", 0.0, "#,0.00;-#,0.00", "0,00"},
    {"Millions", 1234567.891, "#,0.00;-#,0.00", "1.234.567,89"},
    {"HalfAwayFromZeroOnTheDecimalForm", 2.675, "#,0.00;-#,0.00", "2,68"},
    {"NegativeHalfAwayFromZero", -2.675, "#,0.00;-#,0.00", "-2,68"},
    {"CarryIntoThousands", 999.995, "#,0.00;-#,0.00", "1.000,00"},
    {"NegativeRoundingToZeroIsNotMinusZero", -0.004, "#,0.00;-#,0.00", "0,00"},
    {"SumWithBinaryNoise", 0.1 + 0.2, "#,0.00;-#,0.00", "0,30"},
    {"PhValue", 5.87, "0.00", "5,87"},
    {"MinusWithoutNegativeSection", -5.5, "0.00", "-5,50"},
    {"OptionalIntegerDigit", 0.5, "#.00", ",50"},
    {"MinimumIntegerDigits", 12, "000", "012"},
    {"OptionalDecimalsKept", 3.14159, "0.0#", "3,14"},
    {"OptionalDecimalsDropped", 3.1, "0.0#", "3,1"},
    {"NegativeSectionWithLiterals", -5, "0.00;(0.00)", "(5,00)"},
    {"ZeroSection", 0, "0.00;-0.00;\"zero\"", "zero"},
    {"LiteralSuffix", 12.5, "0.0 kg", "12,5 kg"},
    {"LargeInteger", qlonglong(1234567890123), "#,0", "1.234.567.890.123"},
    {"UnsignedMax", qulonglong(18446744073709551615ULL), "#,0", "18.446.744.073.709.551.615"},
    // Plain numbers: no exponent, no trailing ".0", no grouping.
    {"PlainIntegralDouble", 5.0, "", "5"},
    {"PlainFraction", 5.5, "", "5,5"},
    {"PlainSumWithBinaryNoise", 0.1 + 0.2, "", "0,3"},
    {"PlainLarge", 1e20, "", "100000000000000000000"},
    {"PlainSmall", -0.000123, "", "-0,000123"},
    {"PlainInteger", 123456789012LL, "", "123456789012"},
    {"PlainNegativeZero", -0.0, "", "0"},
    // Dates and times.
    {"Date", QDate(2024, 3, 4), "dd/mm/yyyy", "04/03/2024"},
    {"DateTime", kMorning, "dd/mm/yyyy hh:nn:ss", "04/03/2024 06:07:08"},
    {"ShortTokens", kMorning, "d/m/yy", "4/3/24"},
    {"UpperCaseTokens", kMorning, "DD/MM/YYYY", "04/03/2024"},
    {"MinutesAfterHour", kMorning, "hh:mm", "06:07"},
    {"QuotedLiteral", kMorning, "dd 'de' mm", "04 de 03"},
    {"DaysSince1899", 45355.25, "dd/mm/yyyy hh:nn", "04/03/2024 06:00"},
    {"DateWithoutFormat", QDate(2024, 3, 4), "", "04/03/2024"},
    {"DateTimeWithoutFormat", kMorning, "", "04/03/2024 06:07:08"},
    // Everything else.
    {"Null", QVariant(), "#,0.00", ""},
    {"NullDate", QVariant(QMetaType(QMetaType::QDateTime)), "dd/mm/yyyy", ""},
    {"TextIgnoresNumericFormat", QString("abc"), "#,0.00", "abc"},
};

INSTANTIATE_TEST_SUITE_P(Formats, DisplayFormatCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayFormat, UsesTheReportSeparators) {
    const NumberSeparators english{u'.', u','};
    EXPECT_EQ(formatValue(1234.5, "#,0.00;-#,0.00", english), "1,234.50");
    EXPECT_EQ(formatValue(2.5, "", english), "2.5");
}

// Only a non-empty result is required; the exact wording for such values is left open.
TEST(DisplayFormat, NonFiniteNumbersDoNotCrash) {
    EXPECT_FALSE(formatValue(std::numeric_limits<double>::quiet_NaN(), "#,0.00").isEmpty());
    EXPECT_FALSE(formatValue(std::numeric_limits<double>::infinity(), "").isEmpty());
}

// For -1.25 the whole part gives 29 December and the fraction adds six hours; plain subtraction
// would give 28 December, 18:00. The last value is about 9 microseconds short of midnight, less
// than QTime can hold.
TEST(DisplayFormat, DayCountsFollowTheDatabaseEpoch) {
    EXPECT_EQ(dateTimeFromDays(0), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_EQ(dateTimeFromDays(1.5), QDateTime(QDate(1899, 12, 31), QTime(12, 0)));
    // Before the epoch the fraction still counts forward from midnight.
    EXPECT_EQ(dateTimeFromDays(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // A time that rounds up to midnight belongs to the next day.
    EXPECT_EQ(dateTimeFromDays(45355.9999999999), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
}

// The test looks at the value, not its printed form: 0.001 is not zero even though two decimals
// would show 0,00. Nulls and the text "0" do not count as zero either.
TEST(DisplayFormat, ZeroTestForBlankWhenZero) {
    EXPECT_TRUE(isNumericZero(0));
    EXPECT_TRUE(isNumericZero(0.0));
    EXPECT_FALSE(isNumericZero(0.001));
    EXPECT_FALSE(isNumericZero(QVariant()));
    EXPECT_FALSE(isNumericZero(QString("0")));
}

} // namespace
