/*
 * Exercises the date box as a user would: typing digits, leaving the field, and opening its
 * calendar. The fixture places it in a window beside a plain edit that serves as the place to go,
 * and counts the exited signal. Typed text is judged in two stages: reading the date is silent,
 * while leaving the box reports text that is no date. The window must be shown and active before
 * focus changes have their effect.
 */
#include "framework/DateEdit.h"

#include "framework/BaseWindow.h"
#include "framework/FrameworkTestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace r10::framework {
namespace {

class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = createWindow<BaseWindow>();
        edit_ = new DateEdit(window_.get());
        next_ = new QLineEdit(window_.get());
        QObject::connect(edit_, &DateEdit::exited, [this] { ++exits_; });
        window_->show();
        QApplication::setActiveWindow(window_.get());
        edit_->setFocus(Qt::TabFocusReason);
    }
    // Pending events are processed after the focus change, so that anything queued by leaving the
    // box has run before the checks.
    void Leave() {
        next_->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    std::unique_ptr<BaseWindow> window_;
    DateEdit* edit_ = nullptr;
    QLineEdit* next_ = nullptr;
    int exits_ = 0;
};

TEST_F(DateEditTest, TypedDatesEmptyBoxesAndTextsThatAreNoDate) {
    test::ErrorBoxRecorder errors;
    // Digits alone are typed, day first: "14122026" is 14 December 2026. 29022024 is a real leap
    // day, 31022026 does not exist, and "1412" stops before the year.
    const struct {
        const char* typed;
        QDate date;
        bool error;
    } cases[] = {
        {"14122026", QDate(2026, 12, 14), false},
        {"29022024", QDate(2024, 2, 29), false},
        {"", QDate(), false},
        {"31022026", QDate(), true},
        {"1412", QDate(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each row, as the count below is for this row alone.
        errors.messages.clear();
        edit_->setFocus(Qt::TabFocusReason);
        edit_->clear();
        edit_->setCursorPosition(0);
        QTest::keyClicks(edit_, QString::fromLatin1(c.typed));
        // Checked before leaving: text that is no date already reads as a null date here, without
        // a message.
        EXPECT_EQ(edit_->Date(), c.date);
        // An empty typed string begins with its terminator, so this is true for that row only.
        EXPECT_EQ(edit_->isEmpty(), *c.typed == 0);
        EXPECT_EQ(edit_->dateText(), c.date.isValid() ? c.date.toString("dd/MM/yyyy") : QString());
        Leave();
        EXPECT_EQ(errors.messages.size(), c.error ? 1 : 0)
            << errors.messages.join('|').toStdString();
        if (c.error) {
            EXPECT_TRUE(errors.messages[0].contains("não é uma data válida"));
            EXPECT_FALSE(edit_->isEmpty()) << "the text stays to be mended";
        }
        // A text that is no date keeps the focus in the box, to be mended or checked again.
        EXPECT_EQ(QApplication::focusWidget(), c.error ? static_cast<QWidget*>(edit_) : next_);
    }
    // Two valid dates and the empty box make three; the two refused texts must not add to it.
    EXPECT_EQ(exits_, 3) << "the exit handler runs only for dates and empty boxes";
}

TEST_F(DateEditTest, TheCalendarDropsDownOnTheBoxsDateAndPicksOne) {
    edit_->setDate(QDate(2026, 12, 14));
    QTest::keyClick(edit_, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit_->calendar()->isVisible());
    EXPECT_EQ(edit_->calendar()->selectedDate(), QDate(2026, 12, 14));
    // Emitting the signal stands in for the user's choice in the calendar; the box must take the
    // date and close the drop-down.
    emit edit_->calendar()->activated(QDate(2026, 12, 1));
    EXPECT_FALSE(edit_->calendar()->isVisible());
    EXPECT_EQ(edit_->Date(), QDate(2026, 12, 1));
    // A null date is the way to empty the box from code.
    edit_->setDate(QDate());
    EXPECT_TRUE(edit_->isEmpty());
}

// The plant's users read the calendar in Portuguese whatever language the workstation speaks.
TEST_F(DateEditTest, TheCalendarSpeaksPortuguese) {
    const QLocale saved;
    // With an English default the Portuguese names below cannot come from the default locale, so
    // the calendar must set its own language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    edit_->setDate(QDate(2026, 12, 14));
    QTest::keyClick(edit_, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = edit_->calendar();
    ASSERT_TRUE(calendar->isVisible());
    // The child is found by the object name Qt gives it inside the calendar widget, and the
    // assertion stops the test before a null pointer is used.
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("dezembro"));
    // The days' header (after the week numbers' column), from Sunday as Brazilian calendars
    // start the week.
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    QStringList header;
    for (int column = 1; column < days->model()->columnCount(); ++column)
        header << days->model()->index(0, column).data().toString();
    EXPECT_EQ(header.join(u' '), QStringLiteral("dom. seg. ter. qua. qui. sex. sáb."));
    QTest::keyClick(calendar, Qt::Key_Escape);
    // The default locale belongs to the whole process and would otherwise affect later tests.
    QLocale::setDefault(saved);
}

} // namespace
} // namespace r10::framework
