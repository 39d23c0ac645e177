#include "framework/DateEdit.h"

#include "framework/FrameworkTestSupport.h"
#include "framework/BaseWindow.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace r10::framework {
namespace {

class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = CreateForm<TCF_Global_Form7>();
        edit_ = new TDateEdit(window_.get());
        next_ = new QLineEdit(window_.get());
        edit_->SetOnExit([this](QObject*) { ++exits_; });
        window_->show();
        QApplication::setActiveWindow(window_.get());
        edit_->setFocus(Qt::TabFocusReason);
    }
    void Leave() {
        next_->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    std::unique_ptr<TCF_Global_Form7> window_;
    TDateEdit* edit_ = nullptr;
    QLineEdit* next_ = nullptr;
    int exits_ = 0;
};

TEST_F(DateEditTest, TypedDatesEmptyBoxesAndTextsThatAreNoDate) {
    test::ErrorBoxRecorder errors;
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
        errors.messages.clear();
        edit_->setFocus(Qt::TabFocusReason);
        edit_->clear();
        edit_->setCursorPosition(0);
        QTest::keyClicks(edit_, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit_->Date(), c.date);
        EXPECT_EQ(edit_->IsEmpty(), *c.typed == 0);
        EXPECT_EQ(edit_->DateText(), c.date.isValid() ? c.date.toString("dd/MM/yyyy") : QString());
        Leave();
        EXPECT_EQ(errors.messages.size(), c.error ? 1 : 0)
            << errors.messages.join('|').toStdString();
        if (c.error) {
            EXPECT_TRUE(errors.messages[0].contains("não é uma data válida"));
            EXPECT_FALSE(edit_->IsEmpty()) << "the text stays to be mended";
        }
    }
    EXPECT_EQ(exits_, 3) << "the exit handler runs only for dates and empty boxes";
}

TEST_F(DateEditTest, TheCalendarDropsDownOnTheBoxsDateAndPicksOne) {
    edit_->SetDate(QDate(2026, 12, 14));
    QTest::keyClick(edit_, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(edit_->Calendar()->isVisible());
    EXPECT_EQ(edit_->Calendar()->selectedDate(), QDate(2026, 12, 14));
    emit edit_->Calendar()->activated(QDate(2026, 12, 1));
    EXPECT_FALSE(edit_->Calendar()->isVisible());
    EXPECT_EQ(edit_->Date(), QDate(2026, 12, 1));
    edit_->SetDate(QDate());
    EXPECT_TRUE(edit_->IsEmpty());
}

} // namespace
} // namespace r10::framework
