// Typing into the numeric edit, key by key, with a comma decimal separator and a period
// thousands separator. The caret position counts the characters in front of the caret.

#include "framework/NumberEdit.h"

#include "FrameworkTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace r10::framework {
namespace {

// A key as the keyboard sends it: a character, or a key that is no plain character.
struct Press {
    char character = 0;
    Qt::Key key = Qt::Key_unknown;

    void SendTo(QWidget* widget) const {
        if (character != 0)
            QTest::keyClick(widget, character);
        else
            QTest::keyClick(widget, key);
    }
};

// Char and Key each fill one half of a Press and leave the other at the value that marks it
// unused; SendTo looks at the character first and falls back to the key when it is 0.
Press Char(char c) {
    return {c, Qt::Key_unknown};
}
Press Key(Qt::Key k) {
    return {0, k};
}

struct KeyCase {
    const char* name;
    int decimals;
    const char* before;
    int selectionStart; // caret when selectionLength is 0
    int selectionLength;
    Press press;
    const char* after;
    int caretAfter;
    bool beep;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberEditKeyTest : public ::testing::TestWithParam<KeyCase> {
protected:
    // Built before the test body creates its edit and destroyed after it, so the edit has these
    // separators for its whole life.
    test::ScopedSeparators separators{u',', u'.'};
};

TEST_P(NumberEditKeyTest, TypingKeepsTheTextANumber) {
    const KeyCase& c = GetParam();
    NumberEdit edit;
    // Leaves room for the short texts of the table, since the edit takes no more text than fits
    // its width.
    edit.resize(200, 24);
    // Decimals come before the text because setting them rewrites the text; the other way round,
    // 12345 would not stay as the row gives it.
    edit.setDecimals(static_cast<std::uint8_t>(c.decimals));
    edit.setText(QString::fromUtf8(c.before));
    if (c.selectionLength > 0)
        edit.setSelection(c.selectionStart, c.selectionLength);
    else
        edit.setCursorPosition(c.selectionStart);
    // The spy starts after the setup, so it counts only what the key press causes.
    QSignalSpy beeps(&edit, &NumberEdit::beeped);

    c.press.SendTo(&edit);

    EXPECT_EQ(edit.text(), QString::fromUtf8(c.after));
    EXPECT_EQ(edit.cursorPosition(), c.caretAfter);
    EXPECT_EQ(beeps.count(), c.beep ? 1 : 0);
}

// The caret decides most rows. In 1,23 a 9 typed at caret 3 overwrites the 3 and gives 1,29, but
// at caret 4 there is no digit left to overwrite and the key is refused with a beep. A separator
// typed into 12345 at caret 2 keeps two digits behind it and cuts the 5. A minus toggles the sign
// and the caret moves with its digit: 1 to 2 when the sign is added, 2 to 1 when it goes.
INSTANTIATE_TEST_SUITE_P(
    KeyTable, NumberEditKeyTest,
    ::testing::Values(
        // decimals, before, caret/selection, key -> after, caret after, beep
        KeyCase{"BackspaceInDecimals", 2, "1,23", 3, 0, Key(Qt::Key_Backspace), "1,3", 2, false},
        KeyCase{"DigitReplacesInFullDecimals", 2, "1,23", 3, 0, Char('9'), "1,29", 4, false},
        KeyCase{"DigitAfterFullDecimalsRefused", 2, "1,23", 4, 0, Char('4'), "1,23", 4, true},
        KeyCase{"SeparatorCutsExtraDigits", 2, "12345", 2, 0, Char(','), "12,34", 3, false},
        KeyCase{"SeparatorJumpsToExistingOne", 2, "12,34", 1, 0, Char('.'), "12,34", 3, false},
        KeyCase{"SeparatorRefusedWithoutDecimals", 0, "12", 2, 0, Char(','), "12", 2, true},
        KeyCase{"MinusMakesNegative", 2, "15", 1, 0, Char('-'), "-15", 2, false},
        KeyCase{"MinusMakesPositive", 2, "-15", 2, 0, Char('-'), "15", 1, false},
        KeyCase{"MinusLeavesZero", 2, "0", 1, 0, Char('-'), "0", 1, false},
        KeyCase{"NothingBeforeTheMinus", 2, "-15", 0, 0, Char('7'), "-15", 0, true},
        KeyCase{"MinusReplacesWholeSelection", 2, "15", 0, 2, Char('-'), "-", 1, false},
        KeyCase{"LetterRefused", 2, "15", 2, 0, Char('a'), "15", 2, true},
        KeyCase{"EnterRefused", 2, "15", 2, 0, Key(Qt::Key_Return), "15", 2, true},
        KeyCase{"EscRefused", 2, "15", 2, 0, Key(Qt::Key_Escape), "15", 2, true},
        // Beyond the basic table: cases where a slip in one step shows.
        KeyCase{"MinusAtStartOfNegative", 2, "-15", 0, 0, Char('-'), "15", 0, false},
        KeyCase{"MinusOnEmptyText", 2, "", 0, 0, Char('-'), "-", 1, false},
        KeyCase{"PeriodTypesTheCommaSeparator", 2, "12", 2, 0, Char('.'), "12,", 3, false},
        KeyCase{"DigitIntoDecimalsNotYetFull", 2, "1,2", 3, 0, Char('5'), "1,25", 4, false},
        KeyCase{"BackspaceAfterFullDecimals", 2, "1,23", 4, 0, Key(Qt::Key_Backspace), "1,2", 3,
                false},
        KeyCase{"SeparatorReplacesWholeSelection", 2, "15", 0, 2, Char(','), ",", 1, false},
        KeyCase{"DigitReplacesSelectionInDecimals", 2, "12,34", 3, 2, Char('7'), "12,7", 4, false},
        KeyCase{"SeparatorWithFewDigitsAfterCaret", 2, "123", 1, 0, Char(','), "1,23", 2, false},
        KeyCase{"DigitBeforeTheSeparator", 2, "1,23", 1, 0, Char('5'), "15,23", 2, false},
        KeyCase{"ShiftedDigitRefused", 2, "15", 2, 0, Char('*'), "15", 2, true}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// A plain TEST does not use the fixture of the same name, so this one and the next set their own
// separators.
TEST(NumberEditKeyTest, PointDecimalSeparatorFromTheRegionalSettings) {
    test::ScopedSeparators separators{u'.', u','};
    NumberEdit edit;
    edit.resize(200, 24);
    edit.setText("12");
    edit.setCursorPosition(2);
    QTest::keyClick(&edit, ',');
    EXPECT_EQ(edit.text(), "12.");
    // 3 and 4 fill the two decimals the edit has without a call to setDecimals; 5 then finds them
    // full and is refused.
    QTest::keyClicks(&edit, "345");
    EXPECT_EQ(edit.text(), "12.34");
    EXPECT_EQ(edit.Value(), 12.34L);
}

TEST(NumberEditKeyTest, PastedTextIsNotFilteredAndReadsLeniently) {
    test::ScopedSeparators separators{u',', u'.'};
    NumberEdit edit;
    edit.resize(200, 24);
    QApplication::clipboard()->setText("1.234,5x");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "1.234,5x");
    // The period is skipped as a thousands separator, the comma starts the decimals and the x is
    // dropped.
    EXPECT_EQ(edit.Value(), 1234.5L);
}

} // namespace
} // namespace r10::framework
