/*
 * These tests pin how the text a user types into a filter becomes numbers, filter lines and
 * anomaly codes. A line passes through prepareFilter, which drops blank ones and hands the others
 * to a callback as typed, and textToInt32 can run inside that callback, so a bad number surfaces
 * while lines are being inserted. splitAnomalyCodes is tested on its own, with quotes, repeats and
 * empty pieces.
 */
#include "reports/FilterPreparation.h"

#include <gtest/gtest.h>

namespace r10::reports {
namespace {

TEST(TextToInt32, ReadsWhatTheStandardConversionReads) {
    const struct {
        const char* text;
        // The lowest value is written as -2147483647 - 1 below because 2147483648 alone does not
        // fit an int.
        qint32 value;
    } accepted[] = {{"12", 12},
                    {"  7", 7},
                    {"-3", -3},
                    {"+4", 4},
                    {"$1F", 31},
                    {"0x10", 16},
                    {"2147483647", 2147483647},
                    {"-2147483648", -2147483647 - 1}};
    for (const auto& c : accepted)
        EXPECT_EQ(textToInt32(QString::fromLatin1(c.text)), c.value) << c.text;

    // Blanks are accepted before a number but not after it: "  7" reads as 7, "7 " is refused.
    // 2147483648 is one past the largest qint32.
    for (const char* bad : {"12a", "", "  ", "1 2", "7 ", "2147483648", "-", "1.5", "$"}) {
        EXPECT_THROW(textToInt32(QString::fromLatin1(bad)), ConversionError) << bad;
    }
    try {
        textToInt32(QStringLiteral("12a"));
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
}

TEST(PrepararFiltro, SkipsBlankLinesAndJoinsTheOthersUntrimmed) {
    QStringList inserted;
    const PreparedFilter lots =
        prepareFilter({"3", "   ", "", " 5", "3"}, [&](const QString& l) { inserted << l; });
    // Repeats are kept, and the blank of " 5" follows the ", " separator, hence two blanks in "3,
    // 5, 3".
    EXPECT_EQ(inserted, (QStringList{"3", " 5", "3"}));
    EXPECT_EQ(lots.filtrar, 1);
    EXPECT_EQ(lots.lista, QStringLiteral("3,  5, 3"));

    // With nothing but blank lines the callback must not run, and the filter counts as switched
    // off.
    const PreparedFilter none =
        prepareFilter({" ", "\t"}, [&](const QString& l) { ADD_FAILURE() << l.toStdString(); });
    EXPECT_EQ(none.filtrar, 0);
    EXPECT_EQ(none.lista, QStringLiteral("<Todas>"));
}

// The conversion throws inside the callback before its insert, so "12a" is not stored and "5" is
// never reached.
TEST(PrepararFiltro, AnErrorStopsAtTheBadLineWithTheEarlierOnesInserted) {
    QStringList inserted;
    EXPECT_THROW(prepareFilter({"3", "12a", "5"},
                               [&](const QString& l) {
                                   textToInt32(l);
                                   inserted << l;
                               }),
                 ConversionError);
    EXPECT_EQ(inserted, QStringList{"3"});
}

TEST(SplitAnomalyCodes, SeparatesAtCommasBlanksAndControlCharacters) {
    const struct {
        const char* text;
        QStringList codes;
    } cases[] = {
        {"12, 15, 12", {"12", "15", "12"}},
        {"12,15,12", {"12", "15", "12"}},
        {"  12 ,, 15\t\n", {"12", "15"}},
        {"12 15", {"12", "15"}},
        {"\"1 2\",15", {"1 2", "15"}},
        {"   ", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitAnomalyCodes(QString::fromLatin1(c.text)), c.codes) << c.text;
}

} // namespace
} // namespace r10::reports
