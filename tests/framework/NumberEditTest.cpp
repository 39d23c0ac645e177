// The numeric edit in a window: value and decimals, entering and leaving, the range check, the
// click that selects all, the unfocused display and the width limit.

#include "framework/NumberEdit.h"

#include "FrameworkTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace r10::framework {
namespace {

// A window with the edit between two plain boxes, so the focus can arrive and leave by Tab.
class NumberEditWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setFixedSize(240, 120);
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        edit = new NumberEdit(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(after);
        QObject::connect(edit, &NumberEdit::entered, [this] { events << "enter"; });
        QObject::connect(edit, &NumberEdit::exited, [this] { events << "exit"; });
        ASSERT_TRUE(test::ShowActive(window));
    }

    // Tabs from `before` into the edit.
    void EnterByTab() {
        before->setFocus();
        test::PressKey(Qt::Key_Tab);
        ASSERT_TRUE(edit->hasFocus());
    }

    test::ScopedSeparators separators{u',', u'.'};
    QWidget window;
    QLineEdit* before = nullptr;
    NumberEdit* edit = nullptr;
    QLineEdit* after = nullptr;
    QStringList events;
};

TEST_F(NumberEditWindowTest, ValueAndDecimalsRewriteTheText) {
    edit->setValue(1234.5L);
    EXPECT_EQ(edit->text(), "1234,50");
    EXPECT_EQ(edit->Value(), 1234.5L);
    edit->setDecimals(0);
    EXPECT_EQ(edit->text(), "1235");
    edit->setDecimals(3);
    EXPECT_EQ(edit->text(), "1235,000");

    edit->setText("");
    EXPECT_EQ(edit->Value(), 0);
    // A box named pageBox that still shows its name holds no number (the name ends in 1).
    edit->setObjectName("NumEdit1");
    edit->setText("NumEdit1");
    EXPECT_EQ(edit->Value(), 0);
    edit->setText("NumEdit12");
    EXPECT_EQ(edit->Value(), 12);
}

TEST_F(NumberEditWindowTest, EnteringRewritesFixedAndSelectsAll) {
    edit->setText("12,3");
    EnterByTab();
    EXPECT_EQ(edit->text(), "12,30");
    EXPECT_EQ(edit->selectedText(), "12,30");
    EXPECT_EQ(events, QStringList{"enter"});

    // Setting the value while focused selects the new text too.
    edit->setValue(7);
    EXPECT_EQ(edit->selectedText(), "7,00");
}

TEST_F(NumberEditWindowTest, LeavingInRangeRaisesExit) {
    edit->setMinimum(1);
    edit->setMaximum(10);
    EnterByTab();
    edit->setValue(10);
    test::PressKey(Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(events, QStringList({"enter", "exit"}));
}

TEST_F(NumberEditWindowTest, LeavingOutOfRangeKeepsTheFocusWithoutExit) {
    edit->setMinimum(1);
    edit->setMaximum(10);
    QSignalSpy outOfRange(edit, &NumberEdit::outOfRange);
    QSignalSpy beeps(edit, &NumberEdit::beeped);
    EnterByTab();
    edit->setValue(11);
    edit->setCursorPosition(1);

    test::PressKey(Qt::Key_Tab);

    EXPECT_EQ(outOfRange.count(), 1);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), "11,00");
    EXPECT_EQ(events, QStringList{"enter"}); // no exit, and no second entry
    EXPECT_EQ(beeps.count(), 0);

    // Once the value is in range the focus leaves normally.
    edit->setValue(5);
    test::PressKey(Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    EXPECT_EQ(events, QStringList({"enter", "exit"}));
}

TEST_F(NumberEditWindowTest, OutOfRangeWithoutHandlerBeeps) {
    edit->setMinimum(1);
    edit->setMaximum(10);
    QSignalSpy beeps(edit, &NumberEdit::beeped);
    EnterByTab();
    edit->setValue(0);
    after->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(NumberEditWindowTest, RangeBounds) {
    struct Case {
        long double min, max, value;
        bool inRange;
    };
    const Case cases[] = {
        {0, 0, -1e6L, true}, // no range
        {1, 10, 1, true},
        {1, 10, 10, true},
        {1, 10, 0.99L, false},
        {1, 10, 10.01L, false},
        // A single nonzero bound still makes both bounds apply.
        {0, 10, -1, false},
        {0, 10, 0, true},
        {-5, 0, 1, false},
        // A minimum above the maximum: nothing is in range.
        {5, 0, 0, false},
        {5, 0, 3, false},
        {5, 0, 5, false},
    };
    int handled = 0;
    QObject::connect(edit, &NumberEdit::outOfRange, [&] { ++handled; });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "min " << static_cast<double>(c.min) << " max "
                     << static_cast<double>(c.max) << " value " << static_cast<double>(c.value));
        edit->setMinimum(0);
        edit->setMaximum(0);
        EnterByTab();
        edit->setMinimum(c.min);
        edit->setMaximum(c.max);
        edit->setValue(c.value);
        const int handledBefore = handled;
        after->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(after->hasFocus(), c.inRange);
        EXPECT_EQ(handled - handledBefore, c.inRange ? 0 : 1);
    }
}

TEST_F(NumberEditWindowTest, ClickThatBringsTheFocusSelectsAll) {
    edit->setValue(1234.5L);
    after->setFocus();
    const QPoint nearLeft(6, edit->height() / 2);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, nearLeft);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "1234,50");

    // A click into the focused box places the caret as usual.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, nearLeft);
    EXPECT_FALSE(edit->hasSelectedText());
}

TEST_F(NumberEditWindowTest, FocusLostToAnotherWindowIsNoExit) {
    EnterByTab();
    QWidget other;
    ASSERT_TRUE(test::ShowActive(other));
    ASSERT_TRUE(test::ShowActive(window));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(events, QStringList{"enter"});
}

TEST_F(NumberEditWindowTest, AcceptsNoMoreTextThanFitsItsWidth) {
    edit->setFixedWidth(60);
    EnterByTab();
    edit->clear();
    QTest::keyClicks(edit, QString(30, u'1'));
    const int typed = static_cast<int>(edit->text().size());
    EXPECT_GT(typed, 2);
    EXPECT_LT(typed, 30);
    EXPECT_LT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());
}

// The unfocused box draws its display text exactly where a plain line edit draws the same text.
class NumberEditDisplayTest : public ::testing::TestWithParam<Qt::Alignment> {
protected:
    test::ScopedSeparators separators{u',', u'.'};
};

TEST_P(NumberEditDisplayTest, UnfocusedBoxShowsTheDisplayFormat) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* focusHolder = new QLineEdit(&window);
    auto* edit = new NumberEdit(&window);
    auto* reference = new QLineEdit(&window);
    for (QLineEdit* box : {static_cast<QLineEdit*>(edit), reference}) {
        box->setFixedSize(150, 26);
        layout->addWidget(box);
    }
    layout->insertWidget(0, focusHolder);
    edit->setTextAlignment(GetParam());
    reference->setAlignment(GetParam() | Qt::AlignVCenter);
    edit->setValue(1234.5L);
    ASSERT_TRUE(test::ShowActive(window));
    focusHolder->setFocus();

    struct Case {
        bool showSeparator;
        const char* shown;
    };
    for (const Case c : {Case{true, "1.234,50"}, Case{false, "1234,50"}}) {
        edit->setShowSeparator(c.showSeparator);
        reference->setText(c.shown);
        EXPECT_EQ(edit->unfocusedText(), c.shown);
        EXPECT_EQ(edit->text(), "1234,50"); // the text itself is untouched
        EXPECT_EQ(edit->grab().toImage(), reference->grab().toImage()) << c.shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Alignments, NumberEditDisplayTest,
                         ::testing::Values(Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter),
                         [](const ::testing::TestParamInfo<Qt::Alignment>& info) {
                             return info.param == Qt::AlignLeft    ? std::string("Left")
                                    : info.param == Qt::AlignRight ? std::string("Right")
                                                                   : std::string("Centre");
                         });

} // namespace
} // namespace r10::framework
