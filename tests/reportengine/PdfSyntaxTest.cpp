/*
 * Checks the smallest pieces of PDF output: numbers rounded to a given count of decimals, literal
 * strings with escapes, and text strings in hex.
 */
#include "reportengine/PdfSyntax.h"

#include <gtest/gtest.h>

using namespace r10::reportengine;

namespace {

TEST(PdfSyntax, NumbersAreWrittenShortWithoutExponentOrRoundingNoise) {
    const struct {
        double value;
        int decimals;
        const char* written;
    } cases[] = {
        {0, 4, "0"},
        {3, 4, "3"},
        {12.5, 4, "12.5"},
        {-0.25, 4, "-0.25"},
        {0.1 + 0.2, 4, "0.3"},
        {2.834645669, 9, "2.834645669"},
        {123.456789, 4, "123.4568"},
        {0.99996, 4, "1"},
        {-0.00004, 4, "0"},
        {1e-12, 6, "0"},
        {14033.33333, 1, "14033.3"},
        {1e9, 2, "1000000000"},
    };
    for (const auto& c : cases) {
        QByteArray out;
        pdf::appendNumber(out, c.value, c.decimals);
        EXPECT_EQ(out, QByteArray(c.written)) << c.value;
    }
}

TEST(PdfSyntax, StringsEscapeWhatAReaderWouldChange) {
    const char bytes[] = {'a', '(', ')', '\\', '\r', '\n', '\0', 'z'};
    // Twice the input, room for an escape before every byte.
    char out[2 * sizeof bytes];
    const char* end = pdf::writeLiteralStringBytes(out, bytes, sizeof bytes);
    // The length is given because of the zero byte: four of the eight bytes gain a backslash,
    // which makes 12.
    EXPECT_EQ(QByteArray(out, end - out), QByteArray("a\\(\\)\\\\\\r\n\0z", 12));
    // UTF-16, high byte first, after the FEFF mark.
    EXPECT_EQ(pdf::textString(QStringLiteral("Aç")), QByteArray("<FEFF004100E7>"));
}

} // namespace
