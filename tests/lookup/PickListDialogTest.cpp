/*
 * Runs the pick list dialog modally against the demo database and checks the rows it lists, the
 * statement it builds and the value it returns. A test hands its steps to runModal, which fires
 * them from a zero timer once the dialog's own loop is running. The steps click, type and copy
 * what the dialog shows into local variables; the expectations on those copies follow once pick()
 * has returned. Where rows of the demo database are expected, column() fetches them from the same
 * connection, so the tests compare two ways of asking for the same data.
 */
#include "lookup/PickListDialog.h"

#include "db/DbError.h"
#include "framework/FlatButton.h"
#include "framework/FrameworkTestSupport.h"
#include "lookup/LookupGrid.h"
#include "lookup/LookupStatement.h"
#include "lookup/LookupTestSupport.h"
#include "lookup/SearchControls.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace r10::lookup {
namespace {

using test::runModal;

// Field numbers passed to pick() count from 1 and include the rowid: 2 is "Destino", 3
// "Descrição", 4 "Prioridade". The filter on 'P' has to stay the same as in the column() queries
// below, or the expected lists no longer match.
const QString kDestinations = QStringLiteral(
    "select rowid, d.sigla \"Destino\", d.descricao \"Descrição\", d.prioridade \"Prioridade\" "
    "from kavro_pec.destino_abate d where d.tipo_destino = 'P'");

// The connection is shared by the suite, but each test gets a new dialog, so search text, ordering
// and chosen columns cannot leak from one test into the next.
class PickListTest : public test::LookupDatabaseTest {
protected:
    void SetUp() override { dialog = std::make_unique<PickListDialog>(); }

    // An exception from pick() passes through runModal to the caller. The default operator 3 has
    // to stay the "contains" search, because the ordering test takes its expected rows from like
    // '%A%'.
    db::Value open(const QString& sql, int resultField, const std::function<void()>& steps,
                   PickListStyle style = PickListStyle::WordSearch, const QString& orderField = {},
                   int defaultField = 2, int defaultOperator = 3) {
        return runModal(*dialog, steps, [&] {
            return dialog->pick(connection(), sql, resultField, defaultField, defaultOperator,
                                style, orderField);
        });
    }

    QStringList shown(const QString& field) const { return texts(dialog->resultRows(), field); }

    SearchControls& controls() const { return *dialog->controls(); }

    // Declared before the dialog and therefore destroyed after it, so it is still there while the
    // dialog goes away.
    test::ErrorBoxRecorder errors;
    std::unique_ptr<PickListDialog> dialog;
};

TEST_F(PickListTest, FirstListHoldsEveryRowAndRowIdIsNeitherShownNorSearchable) {
    const QStringList all = column(QStringLiteral(
        "select sigla from kavro_pec.destino_abate where tipo_destino = 'P' order by sigla"));
    // This text matches no row, so a first list that applied the search box on opening would come
    // out empty instead of equal to `all`.
    controls().searchBox->setText(QStringLiteral("texto que nada encontra"));
    QStringList rows, searchColumns;
    QString preselected;
    bool rowIdHidden = false, searchFocused = false;

    const db::Value value = open(
        kDestinations, 2,
        [&] {
            rows = shown(QStringLiteral("Destino"));
            // Column 0 is the rowid. Column 1 is checked as well, so that a grid hiding everything
            // does not pass.
            rowIdHidden =
                dialog->resultGrid->isColumnHidden(0) && !dialog->resultGrid->isColumnHidden(1);
            for (int i = 0; i < controls().columnBox->count(); ++i)
                searchColumns.append(controls().columnBox->itemText(i));
            preselected = controls().columnBox->currentText();
            // Activation arrives asynchronously and the application has no focus widget until a
            // window is active, hence the wait first. If it times out, the && leaves the result
            // false.
            searchFocused = QTest::qWaitForWindowActive(dialog.get()) &&
                            QApplication::focusWidget() == controls().searchBox &&
                            controls().searchBox->selectedText() == controls().searchBox->text();
            dialog->cancelClicked();
        },
        PickListStyle::WordSearch, QStringLiteral(" Destino "), 3);

    EXPECT_TRUE(value.isNull());
    EXPECT_EQ(rows, all);
    EXPECT_TRUE(rowIdHidden);
    EXPECT_EQ(searchColumns, (QStringList{"Destino", "Descrição", "Prioridade"}));
    // defaultSearchField 3 counts the ROWID entry: the third name of the full list.
    EXPECT_EQ(preselected, QStringLiteral("Descrição"));
    EXPECT_TRUE(searchFocused);
    // The order field was passed as " Destino " with blanks around it; the statement has to carry
    // the trimmed name.
    EXPECT_EQ(dialog->query(), pickListStatement(kDestinations, QStringLiteral("Destino")));
}

// The steps only search and never press OK. A single match must close the dialog by itself,
// otherwise the watchdog reports it as left open.
TEST_F(PickListTest, OneRowFoundClosesWithTheTypedValue) {
    const QStringList all = column(QStringLiteral(
        "select sigla from kavro_pec.destino_abate where tipo_destino = 'P' order by prioridade"));
    ASSERT_GE(all.size(), 2);
    controls().searchBox->setText(all[1]);
    // Field 4 is "Prioridade" with the rowid counted as 1. The value must arrive as a number, not
    // as the text the grid shows.
    const db::Value priority = open(kDestinations, 4, [&] {
        controls().columnBox->setCurrentText(QStringLiteral("Destino"));
        controls().operatorBox->setCurrentText(QStringLiteral("="));
        dialog->searchClicked();
    });
    ASSERT_TRUE(priority.isNumber()) << db::kindName(priority.kind()).toStdString();
    EXPECT_EQ(priority.toString(),
              column(QStringLiteral("select prioridade from kavro_pec.destino_abate where "
                                    "sigla = '") +
                     all[1] + u'\'')
                  .value(0));

    // There is no rowid here, so field 1 is "Lote" and field 2 "Data". The steps choose neither
    // column nor operator: the search runs with the defaults 1 and 4 passed to open(), and must
    // find just the one lot typed.
    const QString lots = QStringLiteral(
        "select l.id_lote_abate \"Lote\", l.data \"Data\" from kavro_pec.lote_abate l "
        "where l.data = '14/12/2026'");
    controls().searchBox->setText(column(lots).value(0));
    const db::Value date = open(
        lots, 2, [&] { dialog->searchClicked(); }, PickListStyle::WordSearch, {}, 1, 4);
    ASSERT_EQ(date.kind(), db::ValueKind::DateTime);
    EXPECT_EQ(date.toDate(), QDate(2026, 12, 14));
}

TEST_F(PickListTest, OrderingKeepsTheSearchAndSearchKeepsTheOrdering) {
    const QString withA =
        QStringLiteral("select sigla from kavro_pec.destino_abate where tipo_destino = 'P' and "
                       "upper(descricao) like '%A%' ");
    const QStringList byDescription = column(withA + QStringLiteral("order by descricao"));
    const QStringList bySigla = column(withA + QStringLiteral("order by sigla"));
    ASSERT_GE(byDescription.size(), 3);
    // If both orders gave the same list, the comparisons below could not tell which ordering was
    // in force.
    ASSERT_NE(byDescription, bySigla);
    QStringList afterOrdering, afterSearch, afterSecondOrdering;
    controls().searchBox->setText(QStringLiteral("a"));

    const auto steps = [&] {
        dialog->searchClicked();
        // The index is the grid's, counted from 0 with the hidden rowid first, so 2 here is the
        // same column as search field 3.
        dialog->columnTitleClicked(2); // "Descrição"
        afterOrdering = shown(QStringLiteral("Destino"));
        // "a" and "A" fold to the same bound value, so this second search must give the same rows,
        // still in the order of the title clicked before.
        controls().searchBox->setText(QStringLiteral("A"));
        dialog->searchClicked();
        afterSearch = shown(QStringLiteral("Destino"));
        dialog->columnTitleClicked(1); // "Destino"
        afterSecondOrdering = shown(QStringLiteral("Destino"));
        dialog->cancelClicked();
    };
    open(kDestinations, 2, steps, PickListStyle::WordSearch, {}, 3); // 3: "Descrição"

    EXPECT_EQ(afterOrdering, byDescription);
    EXPECT_EQ(afterSearch, byDescription);
    EXPECT_EQ(afterSecondOrdering, bySigla);
    // Skips the three lines ahead of the condition. Two searches and two orderings leave one WHERE
    // and one ORDER BY line: each new one replaces the last and leaves the other part alone.
    EXPECT_EQ(
        dialog->query().mid(3),
        (QStringList{"/* Clausula WHERE */", "WHERE Upper(\"Descrição\") LIKE :VALOR_PESQUISA",
                     "/* Clausula ORDER BY */", "ORDER BY \"Destino\""}));
    EXPECT_EQ(errors.messages, QStringList());
}

// Inside a quoted SQL name a doubled quote stands for one, so the title reads Nome "X" and must be
// doubled again in the ORDER BY line.
TEST_F(PickListTest, TitleWithADoubleQuoteOrdersByThatColumn) {
    const QString sql = QStringLiteral("select 'b' \"Nome \"\"X\"\"\", 1 \"K\" from dual union all "
                                       "select 'a', 2 from dual");
    QStringList rows;
    const db::Value key = open(
        sql, 2,
        [&] {
            // A real click, 5 pixels into the first title, so the header's own signal is tested
            // too and not just the dialog's slot. Without a rowid, section 0 is the visible "Nome"
            // column.
            QHeaderView& titles = *dialog->resultGrid->horizontalHeader();
            QTest::mouseClick(titles.viewport(), Qt::LeftButton, {},
                              QPoint(titles.sectionViewportPosition(0) + 5, titles.height() / 2));
            rows = shown(QStringLiteral("Nome \"X\""));
            dialog->okClicked();
        },
        PickListStyle::Single);

    EXPECT_EQ(errors.messages, QStringList());
    EXPECT_EQ(rows, (QStringList{"a", "b"}));
    EXPECT_EQ(dialog->query().last(), QStringLiteral("ORDER BY \"Nome \"\"X\"\"\""));
    // Unsorted, the first row is 'b' with key 1; after ordering it is 'a' with key 2, and OK
    // returns that row's key.
    EXPECT_EQ(key.toInt32(), 2);
}

TEST_F(PickListTest, OpensCentredOverTheWindowThatOpenedItNotOverItsHiddenOwner) {
    // As in the module: the dialog belongs to a hidden window at the screen's corner, and a
    // request window elsewhere on the screen opens it.
    QWidget owner;
    owner.setAttribute(Qt::WA_DontShowOnScreen);
    // Declared after its owner, so it is destroyed first and the owner does not delete a dialog
    // that lives on the stack.
    PickListDialog shared(&owner);
    QWidget opener;
    opener.setGeometry(180, 70, 560, 480);
    ASSERT_TRUE(test::ShowActive(opener));

    QPoint centre;
    // Calls runModal directly because open() works on the fixture's dialog and passes no opener.
    runModal(
        shared,
        [&] {
            centre = shared.frameGeometry().center();
            shared.reject();
        },
        [&] {
            return shared.pick(connection(), kDestinations, 2, 2, 3, PickListStyle::WordSearch, {},
                               &opener);
        });
    const QPoint openerCentre = opener.frameGeometry().center();
    // Allows a pixel or so on each axis, since the centre of a frame with an even side is rounded.
    EXPECT_LE((centre - openerCentre).manhattanLength(), 2)
        << centre.x() << "," << centre.y() << " vs " << openerCentre.x() << "," << openerCentre.y();
}

TEST_F(PickListTest, EmptyListAndCancelBothGiveNull) {
    const QString none = QStringLiteral("select sigla from kavro_pec.destino_abate where 1 = 0");
    EXPECT_TRUE(open(none, 1, [&] { dialog->okClicked(); }).isNull());
    EXPECT_TRUE(open(kDestinations, 2, [&] { dialog->cancelClicked(); }).isNull());
}

// The steps timer can fire only in an event loop. When pick() throws before starting one,
// unwinding destroys the timer, so `shownOpen` stays false.
TEST_F(PickListTest, FailingStatementReachesTheCallerWithoutShowingTheDialog) {
    bool shownOpen = false;
    EXPECT_THROW(open(QStringLiteral("select x from kavro_pec.tabela_inexistente"), 1,
                      [&] { shownOpen = true; }),
                 db::DbError);
    EXPECT_FALSE(shownOpen);
    EXPECT_FALSE(dialog->resultRows().isActive());
}

TEST_F(PickListTest, PlainListHasNoSearchAndEnterTakesTheCurrentRow) {
    const QStringList all = column(QStringLiteral(
        "select sigla from kavro_pec.destino_abate where tipo_destino = 'P' order by prioridade"));
    // These start with the values that fail, so the test cannot pass if the steps never run.
    bool panelShown = true, gridFocused = false;
    int rowsAfterF3 = -1;
    const QString sql =
        QStringLiteral("select d.sigla \"Destino\", d.descricao from kavro_pec.destino_abate d "
                       "where d.tipo_destino = 'P' order by d.prioridade");
    // Typed so that an F3 that did search would change the row count.
    controls().searchBox->setText(QStringLiteral("nada"));

    const db::Value key = open(
        sql, 1,
        [&] {
            // A failed ASSERT leaves only this lambda; the dialog stays open until the watchdog
            // cancels it.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            panelShown =
                controls().searchPanel->isVisible() || controls().searchButton->isVisible();
            gridFocused = dialog->resultGrid->hasFocus();
            QTest::keyClick(dialog->resultGrid, Qt::Key_F3);
            rowsAfterF3 = dialog->resultRows().recordCount();
            // Moves to the second row, so that returning the first one by default would be
            // noticed.
            dialog->resultGrid->setCurrentIndex(dialog->resultGrid->model()->index(1, 0));
            QTest::keyClick(dialog->resultGrid, Qt::Key_Return);
        },
        PickListStyle::Single);

    EXPECT_FALSE(panelShown);
    EXPECT_TRUE(gridFocused);
    EXPECT_EQ(rowsAfterF3, all.size());
    EXPECT_EQ(key.toString(), all.value(1));
}

} // namespace
} // namespace r10::lookup
