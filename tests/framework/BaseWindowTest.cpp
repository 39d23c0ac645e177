// The base window: Enter moving through the fields, grids moving their column, the key preview
// leaving other characters alone, and the field flag routines.

#include "framework/BaseWindow.h"

#include "FrameworkTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace r10::framework {
namespace {

// A line edit that records the keys it receives.
class KeyRecordingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Key codes in order of arrival. A key that the window consumes beforehand does not appear
    // here, which is how the tests tell "handled by the window" from "ignored by the control".
    QList<int> keys;

protected:
    // Records first and then hands the event on, so the box still types normally and its text can
    // be checked as well.
    void keyPressEvent(QKeyEvent* event) override {
        keys << event->key();
        QLineEdit::keyPressEvent(event);
    }
};

// A data window: edit box, memo, recording edit box, grid of three columns, check box; tab
// order is creation order.
class EnterNavigationTest : public ::testing::Test {
protected:
    // The controls are created with the form as parent, so the form deletes them and the fixture's
    // pointers only borrow them. Creation order must stay as it is, since the tests rely on it for
    // the next field.
    void SetUp() override {
        edit = new QLineEdit(&form);
        edit->setGeometry(10, 50, 100, 22);
        memo = new QPlainTextEdit(&form);
        memo->setGeometry(10, 80, 100, 60);
        recorder = new KeyRecordingEdit(&form);
        recorder->setGeometry(10, 150, 100, 22);
        model.setRowCount(2);
        model.setColumnCount(3);
        grid = new QTableView(&form);
        grid->setModel(&model);
        grid->setGeometry(120, 50, 300, 120);
        check = new QCheckBox("Ativo", &form);
        check->setGeometry(10, 180, 100, 22);
        // Focus checks mean nothing in a window that is not active; a fatal failure here makes the
        // test framework skip the test body.
        ASSERT_TRUE(test::ShowActive(form));
    }

    BaseWindow form;
    // Declared after the form and therefore destroyed before it and its grid; a Qt item view lets
    // go of a model that is destroyed.
    QStandardItemModel model;
    QLineEdit* edit = nullptr;
    QPlainTextEdit* memo = nullptr;
    KeyRecordingEdit* recorder = nullptr;
    QTableView* grid = nullptr;
    QCheckBox* check = nullptr;
};

// Walks the chain from edit to memo to recorder to grid, one Enter each. Text is typed before
// leaving a field so that an Enter reaching the control would show up in it.
TEST_F(EnterNavigationTest, EnterMovesToTheNextFieldAndTypesNothing) {
    edit->setFocus();
    QTest::keyClicks(edit, "ab");
    test::PressKey(Qt::Key_Return);
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(edit->text(), "ab");

    QTest::keyClicks(memo, "linha");
    test::PressKey(Qt::Key_Enter); // the keypad's Enter too
    EXPECT_TRUE(recorder->hasFocus());
    EXPECT_EQ(memo->toPlainText(), "linha"); // no line break in the memo

    // Shift does not reverse the direction: the focus goes on to the grid.
    test::PressKey(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(grid->hasFocus());
    // The recorder had the focus when Return was pressed, so its absence shows that the window
    // took the key before the control saw it.
    EXPECT_FALSE(recorder->keys.contains(Qt::Key_Return));
}

TEST_F(EnterNavigationTest, EnterInTheLastControlWrapsToTheFirst) {
    check->setFocus();
    test::PressKey(Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
}

// Starting at row 1, column 0 of three columns, four presses give 1, 2, 0, 1. The wrap after
// column 2 returns to the same row and does not step down or leave the grid.
TEST_F(EnterNavigationTest, EnterInAGridMovesTheSelectedColumnAndWraps) {
    grid->setFocus();
    grid->setCurrentIndex(model.index(1, 0));
    const int expectedColumns[] = {1, 2, 0, 1};
    for (const int column : expectedColumns) {
        test::PressKey(Qt::Key_Return);
        EXPECT_TRUE(grid->hasFocus());
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_EQ(grid->currentIndex().column(), column);
    }
}

// With no rows there is no cell to select, yet Enter still belongs to the grid: the focus must not
// jump to the check box.
TEST_F(EnterNavigationTest, EnterInAnEmptyGridChangesNothing) {
    model.setRowCount(0);
    grid->setFocus();
    test::PressKey(Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_FALSE(grid->currentIndex().isValid());
}

TEST_F(EnterNavigationTest, OtherCharactersReachTheFocusedControl) {
    recorder->setFocus();
    test::PressKey(Qt::Key_Escape);
    QTest::keyClicks(recorder, "x1");
    // Key codes ignore case, so a typed "x" is recorded as Key_X.
    EXPECT_EQ(recorder->keys, QList<int>({Qt::Key_Escape, Qt::Key_X, Qt::Key_1}));
    EXPECT_EQ(recorder->text(), "x1");
    EXPECT_TRUE(form.isVisible()); // Esc does not close the window

    // Tab is the memo's own character: it types a tab and keeps the focus.
    memo->setFocus();
    test::PressKey(Qt::Key_Tab);
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), "\t");

    // Ctrl+Enter is no Enter: the memo breaks the line.
    test::PressKey(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(memo->hasFocus());
}

// A derived window may change the characters it previews.
class UpperCaseForm : public BaseWindow {
public:
    // The character comes by reference: what this handler leaves in it is what gets typed.
    void windowKeyPress(QObject* sender, QChar& key) override {
        // Throwing before the base call abandons the key; the test below expects the box to stay
        // without the character and the message to be shown.
        if (key == u'!')
            throw std::runtime_error("tecla proibida");
        // Digits and control characters are not lower case and pass unchanged, Enter included.
        if (key.isLower())
            key = key.toUpper();
        // The base handler runs last so that it sees the replaced character. Leaving out the call
        // would drop whatever the base window does with a key.
        BaseWindow::windowKeyPress(sender, key);
    }
};

// Typing "ab1!" yields "AB1": two letters replaced, the digit kept, the last character lost to the
// exception. The closing Enter shows that a failed key does not disturb later ones and that
// navigation still works in a derived window.
TEST(FormKeyPressTest, AReplacedCharacterIsTypedInsteadAndAFailureSwallowsIt) {
    test::ErrorBoxRecorder errors;
    UpperCaseForm form;
    auto* edit = new QLineEdit(&form);
    auto* next = new QLineEdit(&form);
    ASSERT_TRUE(test::ShowActive(form));
    edit->setFocus();
    QTest::keyClicks(edit, "ab1!");
    EXPECT_EQ(edit->text(), "AB1");
    EXPECT_EQ(errors.messages, QStringList{"tecla proibida."});
    test::PressKey(Qt::Key_Return);
    EXPECT_TRUE(next->hasFocus());
}

TEST(BaseWindowTest, LooksLikeTheModulesDataWindows) {
    BaseWindow form;
    EXPECT_EQ(form.windowTitle(), "<Inserir um Título>");
    EXPECT_EQ(form.size(), QSize(615, 335));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()); // the user cannot resize it

    form.show();
    // The window must be on the screen before its frame and position can be relied on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect screen = form.screen()->geometry();
    // The frame is centred on the whole screen, not the area left by taskbars. One pixel of slack
    // covers the integer rounding of the two centres.
    EXPECT_LE(std::abs(form.frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(form.frameGeometry().center().y() - screen.center().y()), 1);

    const QImage image = form.grab().toImage();
    // White strip across the top, the bevel's shadow line under it, the body below.
    EXPECT_EQ(image.pixelColor(300, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(600, 20), QColor(Qt::white));
    // Only an upper limit for the lightness, so the exact shade of the shadow is left open.
    EXPECT_LT(image.pixelColor(300, 35).lightness(), 200);
    EXPECT_EQ(image.pixelColor(300, 100), form.palette().color(QPalette::Window));
}

// A dataset's fields and their update flags, looked up by name without regard to case as the
// dataset layer does.
class FakeFields : public ProviderFlagFields {
public:
    struct FieldState {
        QString name;
        ProviderFlagSet flags;
        bool required;
    };

    // Inside the parentheses the name means the parameter, which is moved into the member of the
    // same name.
    explicit FakeFields(std::vector<FieldState> fields) : fields(std::move(fields)) {}

    int FieldCount() const override { return static_cast<int>(fields.size()); }
    QString FieldName(int index) const override { return at(index).name; }
    // Throws for an unknown name instead of returning -1, so callers need no check of the result.
    int FieldIndex(const QString& name) const override {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
        throw std::out_of_range("Field '" + name.toStdString() + "' not found");
    }
    ProviderFlagSet ProviderFlags(int index) const override { return at(index).flags; }
    void SetProviderFlags(int index, ProviderFlagSet flags) override { at(index).flags = flags; }
    void SetRequired(int index, bool required) override { at(index).required = required; }

    std::vector<FieldState> fields;

private:
    // The checked access turns a bad index into an exception; a negative one becomes a huge
    // unsigned number and is refused too.
    const FieldState& at(int index) const { return fields.at(static_cast<size_t>(index)); }
    FieldState& at(int index) { return fields.at(static_cast<size_t>(index)); }
};

// What a listed key field ends up with, exactly: pfHidden is not among the flags.
constexpr ProviderFlagSet kKey = pfInUpdate | pfInWhere | pfInKey;

class FieldFlagTest : public ::testing::Test {
protected:
    // Starting points that tell the routines apart: hidden and plain fields, required and optional
    // ones, and DESCR, which carries pfInKey without pfInWhere.
    FakeFields fields{{
        {"ID", kDefaultProviderFlags | pfHidden, true},
        {"CODIGO", kDefaultProviderFlags, false},
        {"NOME", kDefaultProviderFlags | pfHidden, true},
        {"DESCR", pfInUpdate | pfInKey, true},
    }};

    std::vector<ProviderFlagSet> Flags() const {
        std::vector<ProviderFlagSet> out;
        for (const auto& f : fields.fields)
            out.push_back(f.flags);
        return out;
    }
    std::vector<bool> Required() const {
        std::vector<bool> out;
        for (const auto& f : fields.fields)
            out.push_back(f.required);
        return out;
    }
};

// Listed fields have their flags replaced, so ID loses pfHidden. The others lose only pfInWhere:
// NOME stays hidden, and DESCR keeps the pfInKey it had although it is not listed.
TEST_F(FieldFlagTest, SetFlagKeyMarksTheKeysAndTakesTheRestOutOfTheWhereClause) {
    BaseWindow::setKeyFields(fields, {"ID", "CODIGO"});
    EXPECT_EQ(Flags(), (std::vector<ProviderFlagSet>{kKey, kKey, pfInUpdate | pfHidden,
                                                     pfInUpdate | pfInKey}));
    EXPECT_EQ(Required(), (std::vector<bool>{true, false, true, true})); // untouched
}

// Names are matched exactly here, unlike in FieldIndex, and an unknown one raises no error. With
// no match, every field is treated as a non-key and loses pfInWhere.
TEST_F(FieldFlagTest, SetFlagKeyWithUnknownOrMiscasedNamesMarksNoKey) {
    BaseWindow::setKeyFields(fields, {"id", "NADA"});
    EXPECT_EQ(Flags(), (std::vector<ProviderFlagSet>{pfInUpdate | pfHidden, pfInUpdate,
                                                     pfInUpdate | pfHidden, pfInUpdate | pfInKey}));
}

// An empty list is not the same as a list without matches: it leaves even pfInWhere alone.
TEST_F(FieldFlagTest, EmptyListsChangeNothing) {
    const auto flags = Flags();
    BaseWindow::setKeyFields(fields, {});
    BaseWindow::setFieldFlags(fields, {}, pfHidden);
    EXPECT_EQ(Flags(), flags);
    EXPECT_EQ(Required(), (std::vector<bool>{true, false, true, true}));
}

// This routine does find "nome" regardless of case. The flags are replaced, not added, so DESCR
// loses pfInKey; required is cleared for the two named fields only, and ID keeps it.
TEST_F(FieldFlagTest, SetFlagFieldSetsExactlyTheFlagsAndClearsRequired) {
    BaseWindow::setFieldFlags(fields, {"nome", "DESCR"}, pfInUpdate);
    EXPECT_EQ(Flags(),
              (std::vector<ProviderFlagSet>{kDefaultProviderFlags | pfHidden, kDefaultProviderFlags,
                                            pfInUpdate, pfInUpdate}));
    EXPECT_EQ(Required(), (std::vector<bool>{true, false, false, false}));
}

// Names are handled in order and nothing is rolled back: ID is already changed when "FALTA"
// throws, while NOME is never reached.
TEST_F(FieldFlagTest, SetFlagFieldStopsAtAnUnknownName) {
    EXPECT_THROW(BaseWindow::setFieldFlags(fields, {"ID", "FALTA", "NOME"}, {}), std::out_of_range);
    EXPECT_EQ(
        Flags(),
        (std::vector<ProviderFlagSet>{
            {}, kDefaultProviderFlags, kDefaultProviderFlags | pfHidden, pfInUpdate | pfInKey}));
    EXPECT_EQ(Required(), (std::vector<bool>{false, false, true, true}));
}

} // namespace
} // namespace r10::framework
