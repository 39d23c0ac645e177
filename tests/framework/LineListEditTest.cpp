#include "framework/LineListEdit.h"
#include "framework/BaseWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace r10::framework {
namespace {

TEST(TMemo, LinesAreTheValuesTypedOnePerLine) {
    TMemo memo;
    EXPECT_TRUE(memo.Lines().isEmpty());
    memo.setPlainText(QStringLiteral("12\n 7 \n\n"));
    EXPECT_EQ(memo.Lines(), QStringList({"12", " 7 ", ""})) << "only the last empty line goes";
    memo.AddLine(QStringLiteral("EU"));
    EXPECT_EQ(memo.Lines(), QStringList({"12", " 7 ", "", "EU"}));
    TMemo empty;
    empty.AddLine(QStringLiteral("1"));
    EXPECT_EQ(empty.toPlainText(), QStringLiteral("1"));
}

TEST(TMemo, EnterMovesOnAndCtrlEnterStartsANewLineInAWindow) {
    auto window = CreateForm<TCF_Global_Form7>();
    auto* memo = new TMemo(window.get());
    auto* next = new QLineEdit(window.get());
    int exits = 0;
    memo->SetOnExit([&](QObject*) { ++exits; });
    window->show();
    QApplication::setActiveWindow(window.get());
    memo->setFocus(Qt::TabFocusReason);

    QTest::keyClicks(memo, QStringLiteral("12"));
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral("7"));
    EXPECT_EQ(memo->Lines(), QStringList({"12", "7"}));
    EXPECT_EQ(QApplication::focusWidget(), memo);

    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(memo->Lines(), QStringList({"12", "7"}));
    EXPECT_EQ(exits, 1);
}

} // namespace
} // namespace r10::framework
