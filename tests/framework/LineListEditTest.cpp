/*
 * Checks a multi-line edit that yields its text as one value per line, first through direct calls
 * and then by key presses in a shown window, which must be active before the edit takes the focus.
 */
#include "framework/LineListEdit.h"
#include "framework/BaseWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace r10::framework {
namespace {

TEST(LineListEdit, LinesAreTheValuesTypedOnePerLine) {
    LineListEdit memo;
    EXPECT_TRUE(memo.lines().isEmpty());
    memo.setPlainText(QStringLiteral("12\n 7 \n\n"));
    EXPECT_EQ(memo.lines(), QStringList({"12", " 7 ", ""})) << "only the last empty line goes";
    // The text ends in a line break, so EU takes the open last line and no further break is put in
    // front.
    memo.addLine(QStringLiteral("EU"));
    EXPECT_EQ(memo.lines(), QStringList({"12", " 7 ", "", "EU"}));
    LineListEdit empty;
    empty.addLine(QStringLiteral("1"));
    EXPECT_EQ(empty.toPlainText(), QStringLiteral("1"));
}

TEST(LineListEdit, EnterMovesOnAndCtrlEnterStartsANewLineInAWindow) {
    auto window = createWindow<BaseWindow>();
    auto* memo = new LineListEdit(window.get());
    auto* next = new QLineEdit(window.get());
    int exits = 0;
    QObject::connect(memo, &LineListEdit::exited, [&] { ++exits; });
    window->show();
    QApplication::setActiveWindow(window.get());
    memo->setFocus(Qt::TabFocusReason);

    QTest::keyClicks(memo, QStringLiteral("12"));
    QTest::keyClick(memo, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral("7"));
    EXPECT_EQ(memo->lines(), QStringList({"12", "7"}));
    EXPECT_EQ(QApplication::focusWidget(), memo);

    // The box created after the edit comes next in the tab order, so it is where a plain Enter
    // lands.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(memo->lines(), QStringList({"12", "7"}));
    EXPECT_EQ(exits, 1);
}

} // namespace
} // namespace r10::framework
