// The report request frame: its toolbar and menu sharing one action per command, the guard
// around preview and print, the accelerators and the preview routine.

#include "framework/ReportRequestFrame.h"

#include "framework/NumberEdit.h"

#include "FrameworkTestSupport.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace r10::framework {
namespace {

// A request window as a report would derive it: a filter box with exit handling, another
// field, and preview and print handlers that log and then do what the test asks.
class RequestWindow : public ReportRequestFrame {
public:
    // The child widgets are parented to the window, which deletes them, so the raw pointers kept
    // below need no cleanup.
    RequestWindow() {
        setWindowTitle("Teste - Registro de pH");
        setClientSize(360, 150);
        auto* label = new QLabel("Peso mínimo", this);
        label->setGeometry(4, 62, 80, 20);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* otherLabel = new QLabel("Lote", this);
        otherLabel->setGeometry(4, 92, 80, 20);
        otherLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        filtro = new NumberEdit(this);
        filtro->setObjectName("edtFiltro");
        filtro->setGeometry(90, 60, 120, 22);
        // The exit handling goes through asEventHandler, so an exception thrown by onExit ends in
        // the error box instead of passing through Qt's signal code. The entry is logged before
        // the hook runs, so it stays in the log even when the hook throws.
        connect(filtro, &NumberEdit::exited, this, asEventHandler(this, [this] {
                    log << "exit";
                    if (onExit)
                        onExit();
                }));
        outro = new QLineEdit(this);
        outro->setGeometry(90, 90, 120, 22);
    }

    // Logs first and calls the hook second: a run whose hook throws or aborts still counts as a
    // run in the log, which the failure tests rely on.
    void preview() override {
        log << "visualiza";
        if (onPreview)
            onPreview();
    }
    void print() override {
        log << "imprime";
        if (onPrint)
            onPrint();
    }

    NumberEdit* filtro;
    QLineEdit* outro;
    QStringList log;
    // Empty by default, which makes the handlers log only. Tests swap them between clicks to make
    // a handler throw, abort or click again.
    std::function<void()> onExit, onPreview, onPrint;
};

// Fixture for the guard tests: a shown, active window with the focus in the plain field and an
// empty log, so every later log entry comes from the test itself.
class GuardTest : public ::testing::Test {
protected:
    // The window must be active, because focus changes and key presses in the tests depend on it;
    // the assertion stops the test otherwise.
    void SetUp() override {
        ASSERT_TRUE(test::ShowActive(*window));
        // Showing put the focus in the filter box; start from the other field.
        window->outro->setFocus();
        // Leaving the filter box logs "exit", so the log can be cleared only after the focus has
        // moved.
        window->log.clear();
    }

    // Declared before the window, so it is built first and destroyed last and covers the window's
    // whole life.
    test::ErrorBoxRecorder errors;
    std::unique_ptr<RequestWindow> window = createWindow<RequestWindow>();
};

// The buttons have the policy Qt::NoFocus, so a click alone would leave the focus in the filter
// box and its exit handling would not run. The frame itself takes the focus away before it calls
// the handler, which gives the order exit, then preview, and leaves no focus widget.
TEST_F(GuardTest, ExitHandlingOfTheFocusedFieldRunsBeforeTheHandler) {
    window->filtro->setFocus();
    window->previewButton->click();
    EXPECT_EQ(window->log, QStringList({"exit", "visualiza"}));
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(errors.messages.isEmpty());
}

// With the range 1 to 10 and the value 11, the field reports outOfRange once and keeps the focus.
// The exit handling is therefore missing from the log, yet preview still runs: a refused exit does
// not stop the command, unlike an exit handler that throws.
TEST_F(GuardTest, AnOutOfRangeFilterKeepsItsFocusAndTheCommandStillRuns) {
    int outOfRange = 0;
    window->filtro->setMinimum(1);
    window->filtro->setMaximum(10);
    QObject::connect(window->filtro, &NumberEdit::outOfRange, [&] { ++outOfRange; });
    window->filtro->setFocus();
    window->filtro->setValue(11);
    window->previewButton->click();
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(window->log, QStringList{"visualiza"});
    EXPECT_TRUE(window->filtro->hasFocus());
}

// Covers both orders of the two commands and a command clicked again during its own run. In that
// last pair the handler would call itself without end if the guard let the inner click through.
TEST_F(GuardTest, AClickWhileACommandRunsIsDroppedSilently) {
    struct Case {
        const char* first;
        const char* second;
    };
    for (const Case c : {Case{"visualiza", "imprime"}, Case{"imprime", "visualiza"},
                         Case{"visualiza", "visualiza"}}) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        window->log.clear();
        FlatButton* first =
            QString(c.first) == "visualiza" ? window->previewButton : window->printButton;
        FlatButton* second =
            QString(c.second) == "visualiza" ? window->previewButton : window->printButton;
        // The running command lets the application process a click on the other button.
        std::function<void()> clickDuringRun = [&] { second->click(); };
        (first == window->previewButton ? window->onPreview : window->onPrint) = clickDuringRun;

        // The inner click happens during this call, so one log entry afterwards means it was
        // dropped.
        first->click();
        EXPECT_EQ(window->log, QStringList{c.first});
        EXPECT_TRUE(errors.messages.isEmpty());

        // The hook refers to this iteration's local variable second, so it must be gone before the
        // iteration ends.
        window->onPreview = nullptr;
        window->onPrint = nullptr;
        // Exactly two entries now show two things: the guard was released after the first command,
        // and the dropped click was not kept for later.
        second->click();
        EXPECT_EQ(window->log, QStringList({c.first, c.second}));
    }
}

// Only the first call throws. The error box text gains a final full stop, and both commands run
// afterwards, so the guard is released on the exception path too.
TEST_F(GuardTest, AFailingHandlerIsShownAndTheNextClickRuns) {
    int calls = 0;
    window->onPreview = [&] {
        if (++calls == 1)
            throw std::runtime_error("Falha ao gerar o relatório");
    };
    window->previewButton->click();
    EXPECT_EQ(errors.messages, QStringList{"Falha ao gerar o relatório."});
    window->previewButton->click();
    window->printButton->click();
    EXPECT_EQ(window->log, QStringList({"visualiza", "visualiza", "imprime"}));
    EXPECT_EQ(errors.messages.size(), 1);
}

// Abort ends the handler without a message. The second click logs again, which shows that the
// guard was released here as well.
TEST_F(GuardTest, ASilentAbortFromTheHandlerShowsNothing) {
    window->onPrint = [] { Abort(); };
    window->printButton->click();
    window->onPrint = nullptr;
    window->printButton->click();
    EXPECT_EQ(window->log, QStringList({"imprime", "imprime"}));
    EXPECT_TRUE(errors.messages.isEmpty());
}

// The exception arises while the focus is being taken away, before the command, so the log holds
// "exit" without "visualiza".
TEST_F(GuardTest, AFailingExitHandlingStopsTheCommand) {
    window->onExit = [] { throw std::runtime_error("Peso inválido"); };
    window->filtro->setFocus();
    window->previewButton->click();
    EXPECT_EQ(window->log, QStringList{"exit"});
    EXPECT_EQ(errors.messages, QStringList{"Peso inválido."});

    window->onExit = nullptr;
    // The field needs the focus again so that the next click has something to leave; that adds the
    // second "exit" before the preview.
    window->filtro->setFocus();
    window->previewButton->click();
    EXPECT_EQ(window->log, QStringList({"exit", "exit", "visualiza"}));
}

TEST_F(GuardTest, TheMenuEntriesAreTheButtonsCommandsUnderTheSameGuard) {
    const QList<QAction*> entries = window->printMenu->actions();
    EXPECT_EQ(entries, (QList<QAction*>{window->previewAction, window->printAction,
                                        window->printMenuSeparator, window->closeAction}));
    EXPECT_EQ(window->previewButton->defaultAction(), window->previewAction);
    EXPECT_EQ(window->printButton->defaultAction(), window->printAction);
    EXPECT_EQ(window->closeButton->defaultAction(), window->closeAction);

    window->printAction->trigger();
    EXPECT_EQ(window->log, QStringList{"imprime"});

    // A menu command while a button's command runs is dropped, and the other way round.
    window->onPreview = [this] { window->printAction->trigger(); };
    // The print command triggered inside this run must leave no entry. Together with the reverse
    // case below, the log grows from one entry to three, not five.
    window->previewButton->click();
    window->onPreview = nullptr;
    window->onPrint = [this] { window->previewButton->click(); };
    window->printAction->trigger();
    EXPECT_EQ(window->log, QStringList({"imprime", "visualiza", "imprime"}));

    window->closeAction->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(GuardTest, AltAcceleratorsClickTheButtonsAndTheMenuShortcutsWaitForTheMenu) {
    window->outro->setFocus();
    test::PressKey(Qt::Key_V, Qt::AltModifier);
    // The accelerator's click may finish after the key press returns, so the test waits for the
    // log to grow.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->log.size() == 1; }));
    // The previous command took the focus away; it is put back so that the next key press has a
    // target.
    window->outro->setFocus();
    test::PressKey(Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->log.size() == 2; }));
    EXPECT_EQ(window->log, QStringList({"visualiza", "imprime"}));

    // Ctrl+P belongs to the pop-up menu, which the frame leaves unattached.
    window->outro->setFocus();
    test::PressKey(Qt::Key_P, Qt::ControlModifier);
    // Nothing should happen here, so there is no condition to wait for; the pause gives a late
    // command time to show up.
    QTest::qWait(50);
    EXPECT_EQ(window->log.size(), 2);

    window->attachPrintMenu();
    window->outro->setFocus();
    test::PressKey(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(window->log, QStringList({"visualiza", "imprime", "imprime"}));
}

// The base class's preview and print have no visible effect, but the guard around them still
// clears the focus. Closing works without a derived class.
TEST(ReportRequestFrameTest, AFrameWithoutHandlersOnlyTakesTheFocusAway) {
    test::ErrorBoxRecorder errors;
    auto frame = createWindow<ReportRequestFrame>();
    auto* field = new QLineEdit(frame.get());
    field->setGeometry(20, 60, 100, 22);
    ASSERT_TRUE(test::ShowActive(*frame));
    field->setFocus();
    frame->previewButton->click();
    frame->printButton->click();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(errors.messages.isEmpty());
    frame->closeButton->click();
    EXPECT_FALSE(frame->isVisible());
}

// Built directly on the stack, so the guard cannot depend on anything createWindow adds. The
// handler clicks its own button, and a single log entry shows that the inner click was dropped.
TEST(ReportRequestFrameTest, AWindowNotMadeByCreateWindowIsGuardedToo) {
    RequestWindow window;
    window.onPreview = [&] { window.previewButton->click(); };
    ASSERT_TRUE(test::ShowActive(window));
    window.outro->setFocus();
    window.log.clear();
    window.previewButton->click();
    EXPECT_EQ(window.log, QStringList{"visualiza"});
}

// Pins the captions, hints, names, sizes and shortcuts that users and derived windows see. Buttons
// and menu entries share captions, but only the menu entries are checked for Ctrl shortcuts.
TEST(ReportRequestFrameTest, ToolbarAndMenuAsDesigned) {
    auto frame = createWindow<ReportRequestFrame>();
    EXPECT_EQ(frame->windowTitle(), "Relatorio");
    EXPECT_EQ(frame->size(), QSize(481, 199));
    EXPECT_FALSE(frame->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));

    struct Button {
        FlatButton* button;
        const char* name;
        const char* caption;
        const char* hint;
        int left;
    };
    for (const Button& b :
         {Button{frame->previewButton, "B_Visualiza", "&Visualiza", "Exibir o relatório em vídeo",
                 5},
          Button{frame->printButton, "B_Imprime", "&Imprime", "Imprimir o relatório", 70},
          Button{frame->closeButton, "B_Sair", "&Sair", "Fechar a janela", 143}}) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.button->objectName(), b.name);
        // The caption keeps its '&': the button shows the accelerator as before.
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(b.button->toolTip(), QString::fromUtf8(b.hint));
        // Each button is 65 wide, so the second starts where the first ends (5 + 65 = 70), while
        // the third leaves a gap of 8 after 70 + 65 = 135.
        EXPECT_EQ(b.button->geometry().topLeft().x(), b.left);
        EXPECT_EQ(b.button->size(), QSize(65, 26));
        EXPECT_EQ(b.button->focusPolicy(), Qt::NoFocus);
    }

    struct Item {
        QAction* action;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    };
    const QList<QAction*> actions = frame->printMenu->actions();
    // Must hold before the entries are indexed up to 3 below; index 2 is the separator.
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[2]->isSeparator());
    for (const Item& i : {Item{actions[0], "Visualiza1", "&Visualiza", QKeySequence("Ctrl+I")},
                          Item{actions[1], "Imprime1", "&Imprime", QKeySequence("Ctrl+P")},
                          Item{actions[3], "Sair1", "&Sair", QKeySequence("Ctrl+F4")}}) {
        EXPECT_EQ(i.action->objectName(), i.name);
        EXPECT_EQ(i.action->text(), i.caption);
        EXPECT_EQ(i.action->shortcut(), i.shortcut);
    }
    EXPECT_TRUE(frame->printDialog()->testOption(QAbstractPrintDialog::PrintPageRange));
}

// Saves a picture of a filled window for viewing and checks a few pixels of it. The sampled column
// is x = 360 - 5 = 355, well right of the fields, which end at 90 + 120 = 210.
TEST(ReportRequestFrameTest, ScreenshotOfADerivedWindow) {
    RequestWindow window;
    window.filtro->setValue(1234.5L);
    window.outro->setText("1042");
    ASSERT_TRUE(test::ShowActive(window));
    window.outro->setFocus();
    const QImage image = window.grab().toImage();
    const QString path = QDir(test::binaryDir()).filePath("framework-print-form.png");
    EXPECT_TRUE(image.save(path));

    // The toolbar strip is white around the buttons and ends in the bevel line.
    EXPECT_EQ(image.pixelColor(window.width() - 5, 3), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(window.width() - 5, 30), QColor(Qt::white));
    EXPECT_LT(image.pixelColor(window.width() - 5, 35).lightness(), 200);
    EXPECT_EQ(image.pixelColor(window.width() - 5, 60), window.palette().color(QPalette::Window));
}

} // namespace
} // namespace r10::framework
