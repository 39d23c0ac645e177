#include "reportengine/TextMeasurer.h"
#include "reportengine/Units.h"

#include <QFontInfo>

#include <gtest/gtest.h>

using namespace r10::reportengine;

namespace {

TEST(Fonts, WindowsFamiliesPrintInLiberation) {
    EXPECT_EQ(QFontInfo(toQFont({"Arial", 8})).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(toQFont({"arial", 8, true})).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(toQFont({"Courier New", 8})).family(), "Liberation Mono");
}

// No kerning or shaping: the width of a text is the sum of its letters', so widths measured in
// pieces (words, characters of a cut word) add up to the width of the line drawn.
TEST(Fonts, WidthsAddUp) {
    TextMeasurer measurer;
    const FontMetricsMm& m = measurer.metrics({"Arial", 7});
    EXPECT_NEAR(m.width(u"AV"), m.width(u"A") + m.width(u"V"), 1e-9);
    EXPECT_NEAR(m.width(u"To Wave"), m.width(u"To") + m.width(u" ") + m.width(u"Wave"), 1e-9);
    // 8 pt Arial is about 3.15 mm from line to line.
    EXPECT_NEAR(measurer.metrics({"Arial", 8}).lineHeight(), mmFromPoints(8 * 1.117), 0.05);
}

struct WrapCase {
    const char* name;
    const char* text;
    double widthChars; // line width in characters of the monospaced font
    std::vector<const char*> lines;
};

void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.name;
}

class WrapCases : public ::testing::TestWithParam<WrapCase> {};

// Liberation Mono: every character has the same advance, so widths are counted in characters.
TEST_P(WrapCases, BreaksIntoLinesThatFit) {
    const WrapCase& c = GetParam();
    TextMeasurer measurer;
    const FontMetricsMm& m = measurer.metrics({"Courier New", 10});
    const double charWidth = m.width(u"x");
    const QString text = QString::fromUtf8(c.text);
    const auto spans = wrapText(text, c.widthChars * charWidth, m);
    std::vector<QString> lines;
    for (const LineSpan& s : spans) {
        lines.push_back(text.mid(s.start, s.length));
        EXPECT_NEAR(s.widthMm, m.width(lines.back()), 1e-9);
        if (s.length > 1) {
            EXPECT_LE(s.widthMm, c.widthChars * charWidth + 1e-9);
        }
    }
    std::vector<QString> expected;
    for (const char* line : c.lines)
        expected.push_back(QString::fromUtf8(line));
    EXPECT_EQ(lines, expected);
}

const WrapCase kWrapCases[] = {
    {"AtBlanks", "aaa bbb ccc", 7.5, {"aaa bbb", "ccc"}},
    {"ExactFit", "aaa bbb", 7, {"aaa bbb"}},
    {"WordLongerThanLine", "abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
    {"LongWordAfterShortOne", "ab cdefghij", 5, {"ab", "cdefg", "hij"}},
    {"BlanksInsideALineKept", "a  b", 10, {"a  b"}},
    {"BlanksAtBreakDropped", "aaa    bbb", 4, {"aaa", "bbb"}},
    {"LineFeeds", "one\ntwo", 10, {"one", "two"}},
    {"EmptyParagraph", "one\r\n\r\ntwo", 10, {"one", "", "two"}},
    {"NarrowerThanOneCharacter", "abc", 0.5, {"a", "b", "c"}},
    {"Accents", "ação reprovação", 8, {"ação", "reprovaç", "ão"}},
    {"Empty", "", 5, {}},
};

INSTANTIATE_TEST_SUITE_P(Text, WrapCases, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Fonts, FitLineKeepsTheBeginningThatFits) {
    TextMeasurer measurer;
    const FontMetricsMm& m = measurer.metrics({"Courier New", 10});
    const double charWidth = m.width(u"x");
    EXPECT_EQ(fitLine(u"abcdef", 3.5 * charWidth, m).length, 3);
    EXPECT_EQ(fitLine(u"abc", 10 * charWidth, m).length, 3);
    EXPECT_EQ(fitLine(u"abc", 0.5 * charWidth, m).length, 0);
}

} // namespace
