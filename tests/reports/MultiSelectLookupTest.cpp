// The multi-selection lookup dialog on a demo day, running the request window's own lookup
// statements (destinations, lots, chambers) besides statements of its own.

#include "lookup/MultiSelectDialog.h"

#include "framework/FlatButton.h"
#include "framework/FrameworkTestSupport.h"
#include "lookup/LookupGrid.h"
#include "lookup/LookupTableModel.h"
#include "lookup/LookupTestSupport.h"
#include "lookup/SearchControls.h"
#include "reports/PhRegisterLookups.h"
#include "session/SharedRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace r10::lookup {
namespace {

using test::runModal;

// The report request window's three lookups, as the window builds them.
QString destinationLookup() {
    return reports::destinationLookupSql();
}
// The lot builder takes the date as text, the chamber builder below as a QDate, so the two
// wrappers pass on the same kind of argument in different ways.
QString lotLookup(int company, const QString& date) {
    return reports::lotLookupSql(QString::number(company), date);
}
QString chamberLookup(int company, const QString& date) {
    // A text that doesn't fit the pattern gives an invalid QDate, not an error, so callers have to
    // pass the day with two digits for day and month and four for the year.
    return reports::chamberLookupSql(QString::number(company),
                                     QDate::fromString(date, QStringLiteral("dd/MM/yyyy")));
}

// Ordered by priority, as the tests expect the lookup's rows to be, so that the n-th key here can
// be compared with row n of the grid.
const QString kActiveDestinations = QStringLiteral(
    "select sigla from kavro_pec.destino_abate where tipo_destino = 'P' and ativo = 1 "
    "order by prioridade");
// The same list without the filter on the active flag. The tests take the keys found here but not
// in the list above as the inactive destinations.
const QString kAllDestinations = QStringLiteral(
    "select sigla from kavro_pec.destino_abate where tipo_destino = 'P' order by prioridade");

// Five rows of hostile texts under the keys 1 to 5, and a sixth with no name.
const QString kHostileRows = QStringLiteral(
    "select 0 SEL, 1 \"Chave\", 'O''Brien' \"Nome\" from dual union all "
    "select 0, 2, '50%_off' from dual union all "
    "select 0, 3, 'a--b;' from dual union all "
    "select 0, 4, 'x''); delete from kavro_pec.destino_abate; --' from dual union all "
    "select 0, 5, 'plain' from dual union all "
    "select 0, 6, null from dual");

// Each test sets up the request, runs the dialog through open, acts on it in the steps and checks
// the copied values after the dialog has closed. Many of those copies start with the opposite of
// the expected value, so a test whose steps never ran fails instead of passing by accident.
class MultiSelectionTest : public test::LookupDatabaseTest {
protected:
    void SetUp() override { dialog = std::make_unique<MultiSelectDialog>(); }

    // Fills the parameters as the report's callers do and runs Open with `steps` inside.
    std::optional<QStringList> open(const QString& sql, const std::function<void()>& steps,
                                    bool multiSelection = true) {
        // Statement and selection mode are set on each call because the dialog clears its request
        // when it finishes. Other request fields must be set by the test before each open. The
        // result is empty after a cancel or a failed statement; after OK it holds a list, which
        // may itself have no keys.
        dialog->lookupRequest.statement = sql;
        dialog->lookupRequest.multiSelection = multiSelection;
        return runModal(*dialog, steps, [&] { return dialog->pick(connection()); });
    }

    // Reads the live result set, so it has to be called inside the steps: once the dialog has
    // closed, the result set is no longer active.
    QStringList shown(const QString& field) const { return texts(dialog->resultRows(), field); }

    QAbstractItemModel& model() const { return *dialog->resultGrid->model(); }
    // Sets the check state through the model and not with the mouse, so neither the position of
    // the cell nor the focus matters.
    void tick(int row, bool ticked = true) {
        model().setData(model().index(row, MultiSelectDialog::kTickColumn),
                        ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    QList<int> tickedRows() const {
        QList<int> rows;
        for (int row = 0; row < model().rowCount(); ++row)
            if (model().index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                rows.append(row);
        return rows;
    }
    QLineEdit& searchBox() const { return *dialog->controls()->searchBox; }

    // The defaults a finished lookup has to leave behind, whether it ended by OK, by cancel or by
    // a failure; otherwise one caller's settings would leak into the next lookup. The positions
    // count from 1: result column 1, search column 2 and operator 3, which is "Contendo".
    void expectParametersReset() const {
        const LookupRequest& p = dialog->lookupRequest;
        EXPECT_TRUE(p.statement.isEmpty());
        EXPECT_FALSE(p.multiSelection);
        EXPECT_TRUE(p.activeColumn.isEmpty());
        EXPECT_EQ(p.resultField, db::Value::int32(1));
        EXPECT_EQ(p.defaultSearchField, db::Value::int32(2));
        EXPECT_EQ(p.defaultOperator, db::Value::int32(3));
        EXPECT_EQ(p.style, PickListStyle::WordSearch);
    }

    // Declared before the dialog and so destroyed after it: messages raised while the dialog is
    // being torn down are still recorded.
    test::ErrorBoxRecorder errors;
    std::unique_ptr<MultiSelectDialog> dialog;
};

TEST_F(MultiSelectionTest, DestinationLookupListsActiveRowsAndReturnsTheTickedKeys) {
    const QStringList active = column(kActiveDestinations);
    // The steps tick rows 0 and 2, so at least three active rows are needed for the expected keys
    // to exist.
    ASSERT_GE(active.size(), 3);
    QStringList headers, searchColumns, rows;
    QString searchColumn, searchOperator;
    bool activeRowShown = false, activeColumnHidden = false, selectionHeaderEmpty = false;

    const auto keys = open(destinationLookup(), [&] {
        // Column 0 holds the tick boxes, so the statement's own columns start at 1.
        for (int c = 1; c <= 3; ++c)
            headers.append(model().headerData(c, Qt::Horizontal).toString());
        selectionHeaderEmpty = model().headerData(0, Qt::Horizontal).toString().isEmpty();
        activeColumnHidden = dialog->resultGrid->isColumnHidden(3) &&
                             dialog->resultGrid->isColumnHidden(MultiSelectDialog::kActiveColumn);
        QComboBox* list = dialog->controls()->columnBox;
        for (int i = 0; i < list->count(); ++i)
            searchColumns.append(list->itemText(i));
        searchColumn = list->currentText();
        searchOperator = dialog->controls()->operatorBox->currentText();
        activeRowShown = dialog->activePanel->isVisible() && dialog->activeBox->isChecked() &&
                         !dialog->inactiveBox->isChecked();
        rows = shown(QStringLiteral("Destino"));
        // Ticked out of order on purpose. The keys come back in the order of the rows, first
        // active[0] and then active[2], not in the order of the ticks.
        tick(2);
        tick(0);
        dialog->okClicked();
    });

    // Quoted aliases keep accents and case; the unquoted column comes back in upper case.
    EXPECT_EQ(headers, (QStringList{"Destino", "Descrição", "ATIVO"}));
    EXPECT_TRUE(selectionHeaderEmpty);
    EXPECT_TRUE(activeColumnHidden);
    EXPECT_EQ(searchColumns, (QStringList{"Destino", "Descrição"}));
    EXPECT_EQ(searchColumn, QStringLiteral("Descrição"));
    EXPECT_EQ(searchOperator, QStringLiteral("Contendo"));
    EXPECT_TRUE(activeRowShown);
    EXPECT_EQ(rows, active);
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, (QStringList{active[0], active[2]}));
    // The request window's statement stands untouched in the second line, wrapped as T. The search
    // value appears only as a parameter, and the filter for active rows goes into the last line,
    // after the marker for the order clause.
    EXPECT_EQ(dialog->query(), (QStringList{"SELECT T.*  FROM (", destinationLookup(), ") T ",
                                            "/* Clausula WHERE */",
                                            "WHERE Upper(\"Descrição\") LIKE :VALOR_PESQUISA",
                                            "/* Clausula ORDER BY */", "AND ATIVO = 1"}));
    EXPECT_FALSE(dialog->resultRows().isActive());
    expectParametersReset();
}

TEST_F(MultiSelectionTest, BothBoxesListInactiveRowsInRed) {
    const QStringList all = column(kAllDestinations);
    const QStringList active = column(kActiveDestinations);
    ASSERT_LT(active.size(), all.size()) << "the demo day needs an inactive destination";
    QStringList rows;
    QList<bool> red;
    QString lastLine;

    const auto keys = open(destinationLookup(), [&] {
        // The box for active rows is already ticked when the dialog opens, so this click turns
        // both on. The dialog then searches again without a condition on ATIVO, which is why the
        // last line of the query is expected to be empty.
        dialog->inactiveBox->click();
        rows = shown(QStringLiteral("Destino"));
        for (int row = 0; row < model().rowCount(); ++row)
            red.append(model().index(row, 1).data(Qt::ForegroundRole).value<QColor>() ==
                       QColor(255, 0, 0));
        lastLine = dialog->query().last();
        dialog->cancelClicked();
    });

    EXPECT_FALSE(keys.has_value());
    EXPECT_EQ(rows, all);
    ASSERT_EQ(red.size(), all.size());
    // The colour has to follow the flag row by row: red for each inactive key and not red for each
    // active one.
    for (int row = 0; row < all.size(); ++row)
        EXPECT_EQ(red[row], !active.contains(all[row])) << all[row].toStdString();
    EXPECT_EQ(lastLine, QString());
    expectParametersReset();
}

// Whether some pixel of `area` in `image` passes `test`.
template <class Test> bool anyPixel(const QImage& image, const QRect& area, Test test) {
    // QRect's bottom and right are the last row and column inside the rectangle, hence the
    // inclusive comparisons. The check against the picture's own rectangle skips cells that are
    // partly or wholly scrolled out of view, where pixelColor would have no valid position.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.rect().contains(x, y) && test(image.pixelColor(x, y)))
                return true;
    return false;
}

TEST_F(MultiSelectionTest, GridDrawsTheCurrentRowInBlueAndInactiveRowsInRed) {
    const QStringList active = column(kActiveDestinations);
    QImage grid;
    QList<QRect> rowRects;
    QStringList rows;

    open(destinationLookup(), [&] {
        dialog->inactiveBox->click();
        // Row 1 is ticked but not current. The loop at the end then shows that a tick alone
        // doesn't give a row the blue of the current one.
        tick(1);
        dialog->resultGrid->setCurrentIndex(model().index(0, 1));
        // Lets pending layout and paint events run, so that the rectangles and the picture below
        // show the new rows and the new current row.
        QCoreApplication::processEvents();
        rows = shown(QStringLiteral("Destino"));
        for (int row = 0; row < model().rowCount(); ++row)
            rowRects.append(dialog->resultGrid->visualRect(model().index(row, 1)));
        // visualRect gives positions relative to the viewport, so the viewport is grabbed and not
        // the whole grid; with the headers in the picture the rectangles would be shifted.
        grid = dialog->resultGrid->viewport()->grab().toImage();
        // The saved picture is only for looking at; no expectation reads it. The folder comes from
        // the environment, or is the system's temporary folder when the variable isn't set.
        const QString folder = qEnvironmentVariable("R10_TEST_TMP", QDir::tempPath());
        QDir().mkpath(folder);
        dialog->grab().save(folder + QStringLiteral("/lookup-destinations.png"));
        dialog->cancelClicked();
    });

    ASSERT_GE(rows.size(), 3);
    // The checks on row 0 expect blue and no red, which holds only if the first destination by
    // priority is an active one.
    ASSERT_TRUE(active.contains(rows[0]));
    const auto navy = [](const QColor& c) { return c == QColor(10, 36, 106); };
    // Blue is a filled background and can be matched exactly. Red is the colour of text, whose
    // edges are blended with the background, so a range of reds is accepted.
    const auto red = [](const QColor& c) {
        return c.red() > 180 && c.green() < 90 && c.blue() < 90;
    };
    EXPECT_TRUE(anyPixel(grid, rowRects[0], navy));
    EXPECT_FALSE(anyPixel(grid, rowRects[0], red));
    for (int row = 1; row < rows.size(); ++row) {
        SCOPED_TRACE(rows[row].toStdString());
        EXPECT_FALSE(anyPixel(grid, rowRects[row], navy));
        EXPECT_EQ(anyPixel(grid, rowRects[row], red), !active.contains(rows[row]));
    }
}

TEST_F(MultiSelectionTest, NeitherBoxShowsTheMessageAndKeepsTheRows) {
    int rowsBefore = -1, rowsAfter = -1;
    QStringList queryBefore, queryAfter;
    // Has to exist before the dialog opens, because it answers the message box that the click
    // brings up; an unanswered modal box would stop the test there.
    test::MessageBoxAnswer answer;

    open(destinationLookup(), [&] {
        rowsBefore = dialog->resultRows().recordCount();
        queryBefore = dialog->query();
        // Only the active box is ticked at the start, so this click leaves neither. The equal row
        // count and query afterwards show that no new search replaced the list.
        dialog->activeBox->click();
        rowsAfter = dialog->resultRows().recordCount();
        queryAfter = dialog->query();
        dialog->cancelClicked();
    });

    EXPECT_EQ(answer.count, 1);
    EXPECT_EQ(answer.text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
    EXPECT_EQ(answer.titles, QStringList{dialog->windowTitle()}) << "titled as its window";
    EXPECT_GT(rowsBefore, 1);
    EXPECT_EQ(rowsAfter, rowsBefore);
    EXPECT_EQ(queryAfter, queryBefore);
}

TEST_F(MultiSelectionTest, OneRowFromAnActiveBoxStaysOpenAndOkReturnsItUnticked) {
    const QStringList all = column(kAllDestinations);
    const QStringList active = column(kActiveDestinations);
    QString inactive;
    for (const QString& key : all)
        if (!active.contains(key))
            inactive = key;
    ASSERT_FALSE(inactive.isEmpty());
    // The text is typed before the dialog is shown and is searched at once. With only active rows
    // allowed, the inactive key finds nothing, so the dialog stays open and the steps can run.
    searchBox().setText(inactive);
    bool openAfterBoxSearch = false;
    int rows = -1;

    dialog->lookupRequest.defaultSearchField = db::Value::int32(1);
    // Column 1 is the key and operator 4 is "=", so the search can match this one destination only
    // and not others whose description contains the same letters.
    dialog->lookupRequest.defaultOperator = db::Value::int32(4); // "="
    const auto keys = open(destinationLookup(), [&] {
        // Now the search finds exactly one row. A single row closes the dialog when it is found at
        // showing, but not when a click on a box brings it up. OK then returns that row's key
        // although it isn't ticked.
        dialog->inactiveBox->click();
        QCoreApplication::processEvents();
        rows = dialog->resultRows().recordCount();
        openAfterBoxSearch = dialog->isVisible();
        dialog->okClicked();
    });

    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(openAfterBoxSearch);
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, QStringList{inactive});
}

TEST_F(MultiSelectionTest, TextLeftFromTheLastLookupIsSearchedAtShowingAndOneRowCloses) {
#ifdef _WIN32
    GTEST_SKIP() << "known Windows fault, left open: under wine the dialog shown with a search "
                    "already typed takes a user's action first";
#endif
    const QStringList active = column(kActiveDestinations);
    const QString description =
        column(QStringLiteral("select descricao from kavro_pec.destino_abate where sigla = '") +
               active[1] + u'\'')
            .value(0);
    // value(0) gives an empty text when the query finds no row. An empty search would list all
    // rows, and the test would no longer cover the single match.
    ASSERT_FALSE(description.isEmpty());

    const auto cancelled = open(destinationLookup(), [&] {
        // Spaces around the text and lower case are added so that the second lookup also proves
        // that the search trims the text and, in its default mode, ignores case.
        searchBox().setText(QStringLiteral("  ") + description.toLower() + u' ');
        dialog->cancelClicked();
    });
    EXPECT_FALSE(cancelled.has_value());
    expectParametersReset();

    bool userCouldAct = false;
    // These steps aren't expected to run: the text left over finds one row while the dialog is
    // being shown, and the lookup returns its key straight away. The cancel is there so that the
    // test ends, and fails, if the dialog does open.
    const auto keys = open(destinationLookup(), [&] {
        userCouldAct = true;
        dialog->cancelClicked();
    });
    EXPECT_FALSE(userCouldAct);
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, QStringList{active[1]});
    expectParametersReset();
}

TEST_F(MultiSelectionTest, OkWithNothingTickedGivesAnEmptyList) {
    // Several rows are listed here, so OK doesn't fall back on the current row as it does when a
    // single row is left. The list is present but empty, which callers can tell apart from a
    // cancel.
    const auto keys = open(destinationLookup(), [&] { dialog->okClicked(); });
    ASSERT_TRUE(keys.has_value());
    EXPECT_TRUE(keys->isEmpty());
}

TEST_F(MultiSelectionTest, SelectionCommandsWalkEveryRowAndNewSearchesClearTheTicks) {
    int rowCount = 0, currentAfterWalk = -1;
    QList<int> all, none, inverted, afterSearch, afterBoxSearch;

    open(destinationLookup(), [&] {
        rowCount = model().rowCount();
        // The commands walk through all the rows of the result set. The current row is set to the
        // second one first, to check that the walk comes back to it; recNo counts from 1, so index
        // 1 is expected as 2.
        dialog->resultGrid->setCurrentIndex(model().index(1, 1));
        dialog->tickAllButton->click();
        all = tickedRows();
        currentAfterWalk = dialog->resultRows().recNo();
        dialog->untickAllButton->click();
        none = tickedRows();
        // With only row 0 ticked, inverting has to give all the other rows, which is everyRow
        // without its first entry.
        tick(0);
        dialog->invertTicksButton->click();
        inverted = tickedRows();
        dialog->searchClicked();
        afterSearch = tickedRows();
        // The search has just cleared the ticks. One is set again so that the search started by
        // the box below has something to clear.
        tick(0);
        dialog->inactiveBox->click();
        afterBoxSearch = tickedRows();
        dialog->cancelClicked();
    });

    ASSERT_GE(rowCount, 3);
    QList<int> everyRow;
    for (int row = 0; row < rowCount; ++row)
        everyRow.append(row);
    EXPECT_EQ(all, everyRow);
    EXPECT_EQ(currentAfterWalk, 2);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(inverted, everyRow.mid(1));
    EXPECT_TRUE(afterSearch.isEmpty());
    EXPECT_TRUE(afterBoxSearch.isEmpty());
}

TEST_F(MultiSelectionTest, DoubleClickTicksTheRowAndCloses) {
    const QStringList active = column(kActiveDestinations);
    const auto keys = open(destinationLookup(), [&] {
        tick(0);
        QAbstractItemView& grid = *dialog->resultGrid;
        // Aims at column 1, beside the tick box, so that the row is ticked by the double click and
        // not by a click on the box itself. The tick set earlier on row 0 is kept, and both keys
        // come back.
        const QPoint cell = grid.visualRect(model().index(2, 1)).center();
        // A real double click: a click, then the second press that the system reports as one.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    });
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, (QStringList{active[0], active[2]}));
}

TEST_F(MultiSelectionTest, EmptyContendoListsEveryRowWithASearchValue) {
    QStringList keys;
    // An empty text under "Contendo" still goes through LIKE with a pattern that matches any text.
    // The sixth row has a null name, for which LIKE is never true, so its key is missing from the
    // expected list.
    dialog->controls()->exactCaseRadio->setChecked(true);
    open(kHostileRows, [&] {
        keys = shown(QStringLiteral("Chave"));
        dialog->cancelClicked();
    });
    EXPECT_EQ(keys, (QStringList{"1", "2", "3", "4", "5"}));
}

TEST_F(MultiSelectionTest, SearchTextIsBoundAndFindsOnlyItself) {
    // The expected keys are those of kHostileRows. Mode and operator are part of the case because
    // the same text may find a row in one mode and none in the other, as "o'brien" does.
    struct Case {
        QString text;
        QRadioButton* mode;
        int operatorPosition; // 1 "Iniciado", 4 "="
        QStringList expected;
    };
    QRadioButton* exact = dialog->controls()->exactCaseRadio;
    QRadioButton* upper = dialog->controls()->upperCaseRadio;
    // About a million characters, half of them apostrophes: a length and a content that would
    // break a statement with the text pasted into it. As a bound value it simply finds nothing.
    const QString megabyte = QString(512 * 1024, u'x') + QString(512 * 1024, u'\'');
    const std::vector<Case> cases = {
        {QStringLiteral("O'Brien"), exact, 4, {"1"}},
        {QStringLiteral("o'brien"), exact, 4, {}},
        {QStringLiteral("o'brien"), upper, 4, {"1"}},
        {QStringLiteral("50%_off"), exact, 4, {"2"}},
        {QStringLiteral("_0%"), exact, 1, {"2"}}, // the user's wildcards work under LIKE
        {QStringLiteral("a--b;"), exact, 4, {"3"}},
        {QStringLiteral("x'); delete from kavro_pec.destino_abate; --"), exact, 4, {"4"}},
        {QStringLiteral("  plain "), exact, 4, {"5"}},
        {megabyte, exact, 4, {}},
    };
    const QStringList destinations = column(kAllDestinations);

    for (const Case& c : cases) {
        // Cut to 60 characters so that the case with the very long text doesn't flood the failure
        // message.
        SCOPED_TRACE(c.text.left(60).toStdString());
        c.mode->setChecked(true);
        searchBox().setText(c.text);
        // Set again in each round because the dialog puts the request back to its defaults when it
        // closes. The radio buttons and the search box aren't part of the request and are set
        // directly.
        dialog->lookupRequest.defaultOperator = db::Value::int32(c.operatorPosition);
        QStringList found;
        QStringList statement;
        bool shownOpen = false;
        const auto keys = open(kHostileRows, [&] {
            shownOpen = true;
            found = shown(QStringLiteral("Chave"));
            statement = dialog->query();
            dialog->cancelClicked();
        });
        // A search that finds one row closes the lookup before the steps run, so the key is taken
        // from the result and the query is read afterwards. A search that finds none leaves the
        // dialog open, and the steps have filled both values.
        if (!shownOpen) { // one row: accepted at once
            ASSERT_TRUE(keys.has_value());
            found = *keys;
            statement = dialog->query();
        }
        EXPECT_EQ(found, c.expected);
        EXPECT_EQ(errors.messages, QStringList());
        ASSERT_EQ(statement.size(), 6);
        statement.removeAt(1); // the caller's own statement, which holds the rows' texts
        EXPECT_FALSE(statement.join(u'\n').contains(c.text.trimmed()));
    }
    // One of the texts contains a delete on this table. The same list as before the loop shows
    // that it was compared as a value and not executed.
    EXPECT_EQ(column(kAllDestinations), destinations);
}

TEST_F(MultiSelectionTest, StatementTheServerRejectsGivesNoListAndNoWindow) {
    bool shownOpen = false;
    // Differs from the default of 2, so that the check at the end proves that the request is reset
    // on this path too.
    dialog->lookupRequest.defaultSearchField = db::Value::int32(1);
    const auto keys = open(QStringLiteral("select 0 SEL, x from kavro_pec.tabela_inexistente"),
                           [&] { shownOpen = true; });
    EXPECT_FALSE(keys.has_value());
    EXPECT_FALSE(shownOpen);
    EXPECT_EQ(errors.messages, QStringList());
    expectParametersReset();
}

TEST_F(MultiSelectionTest, FailingSearchShowsTheErrorAndKeepsTheRows) {
    // The active flag named by the caller does not exist: the base statement runs, every
    // search fails in the database.
    const QStringList all = column(kAllDestinations);
    QStringList rows, rowsAfterSecondFailure;
    bool stillOpen = false;

    // The destination lookup has no column with this name. The first failure comes from the search
    // at showing, the second from the explicit one in the steps, which makes the two messages
    // expected below.
    dialog->lookupRequest.activeColumn = QStringLiteral("SITUACAO");
    const auto keys = open(destinationLookup(), [&] {
        rows = shown(QStringLiteral("Destino"));
        dialog->searchClicked();
        rowsAfterSecondFailure = shown(QStringLiteral("Destino"));
        stillOpen = dialog->isVisible();
        dialog->cancelClicked();
    });

    EXPECT_FALSE(keys.has_value());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(errors.messages.size(), 2);
    EXPECT_TRUE(errors.messages.value(0).contains(QStringLiteral("SITUACAO")))
        << errors.messages.value(0).toStdString();
    // The base statement has no condition on the active flag, so its rows include the inactive
    // destinations. They stay listed because a failed search doesn't replace them.
    EXPECT_EQ(rows, all);
    EXPECT_EQ(rowsAfterSecondFailure, all);
}

TEST_F(MultiSelectionTest, LotLookupReturnsTheTickedSequences) {
    // The reference list has to name the same day as day() and the same company as the lookup, in
    // the same order, since the returned keys are compared with it one by one.
    const QStringList lots = column(QStringLiteral(
        "select l.sequencia from kavro_pec.lote_abate l, kavro_pec.ordem_compra_gado o "
        "where l.id_ordem_compra_gado = o.id_ordem_compra_gado and o.codigo_empresa = 1 "
        "and l.data = '14/12/2026' order by l.sequencia"));
    ASSERT_GE(lots.size(), 2);
    QStringList headers, owners;
    bool activeRowShown = true;

    const auto keys = open(lotLookup(1, day()), [&] {
        headers = {model().headerData(1, Qt::Horizontal).toString(),
                   model().headerData(2, Qt::Horizontal).toString()};
        // This lookup has no ATIVO column, so there is nothing for the active and inactive boxes
        // to filter and their panel stays hidden.
        activeRowShown = dialog->activePanel->isVisible();
        owners = shown(QStringLiteral("Propriedade Rural"));
        dialog->tickAllButton->click();
        dialog->okClicked();
    });

    EXPECT_EQ(headers, (QStringList{"Sequência", "Propriedade Rural"}));
    EXPECT_FALSE(activeRowShown);
    ASSERT_EQ(owners.size(), lots.size());
    EXPECT_TRUE(owners[0].startsWith(QStringLiteral("( ") + lots[0] + QStringLiteral(" )")));
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, lots);
}

TEST_F(MultiSelectionTest, ChamberLookupLeavesOutTheChambersAlreadyChosen) {
    const QStringList openedOnTheDay = column(
        QStringLiteral("select distinct c.codigo_camara from kavro_mat.camara c, "
                       "kavro_pec.historico_abertura_camara h where h.id_camara = c.id_camara and "
                       "c.tipo_camara = 'C' and h.data_abate = '14/12/2026' order by 1"));
    // Key 1 is the list of chambers to leave out. Numbers left there by earlier work would shorten
    // the first offer, so it is cleared before the dialog opens.
    session::clearInList(1);
    QStringList offered;
    open(chamberLookup(1, day()), [&] {
        offered = shown(QStringLiteral("Código"));
        dialog->cancelClicked();
    });
    // One chamber is taken out next and the second of the rest is ticked, so the test needs at
    // least three. Stopping here also comes before anything is inserted under key 1.
    ASSERT_GE(offered.size(), 3);
    for (const QString& chamber : offered)
        EXPECT_TRUE(openedOnTheDay.contains(chamber)) << chamber.toStdString();

    session::insertInList(1, db::Value::int32(offered[0].toInt()));
    QStringList offeredAgain;
    const auto keys = open(chamberLookup(1, day()), [&] {
        offeredAgain = shown(QStringLiteral("Código"));
        // The first chamber is no longer offered, so row 1 of the new list is the third one of the
        // first: with chambers a, b and c the list is b, c and the tick falls on c.
        tick(1);
        dialog->okClicked();
    });
    // Empties the list again before the expectations, so that a failing one can't leave a chamber
    // hidden from later tests.
    session::clearInList(1);

    EXPECT_EQ(offeredAgain, offered.mid(1));
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, QStringList{offered.value(2)});
}

TEST_F(MultiSelectionTest, SingleSelectionReturnsTheCurrentRowsKey) {
    const QStringList all = column(kAllDestinations);
    bool selectionShown = true, bottomBarShown = true;
    QString firstHeader;

    const auto keys = open(
        QStringLiteral("select d.sigla \"Destino\", d.descricao, d.ativo "
                       "from kavro_pec.destino_abate d where "
                       "d.tipo_destino = 'P' order by d.prioridade"),
        [&] {
            selectionShown = !dialog->resultGrid->isColumnHidden(0);
            bottomBarShown = dialog->tickPanel->isVisible();
            firstHeader = model().headerData(1, Qt::Horizontal).toString();
            // Inactive rows are added first so that row 2 can be compared with the full list.
            // Nothing is ticked: in this mode OK returns the key of the current row.
            dialog->inactiveBox->click();
            dialog->resultGrid->setCurrentIndex(model().index(2, 1));
            dialog->okClicked();
        },
        false);

    EXPECT_FALSE(selectionShown);
    EXPECT_FALSE(bottomBarShown);
    EXPECT_EQ(firstHeader, QStringLiteral("Destino"));
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(*keys, QStringList{all.value(2)});
}

TEST_F(MultiSelectionTest, KeyboardSearchesFromTheBoxAndClosesFromTheGrid) {
    bool searchButtonEnabled = true, openAfterEnter = false, gridHasFocus = false;
    int rowsAfterEnter = -1, rowsAfterF3 = -1;

    const auto keys = open(destinationLookup(), [&] {
        // Keyboard focus is only given to widgets in the active window, so hasFocus below could be
        // false for no other reason than that the window wasn't active yet.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        searchBox().setFocus();
        // No description contains this text. An empty result keeps the dialog open and the focus
        // moves from the search box to the grid.
        QTest::keyClicks(&searchBox(), QStringLiteral("zzz"));
        QTest::keyClick(&searchBox(), Qt::Key_Return);
        rowsAfterEnter = dialog->resultRows().recordCount();
        openAfterEnter = dialog->isVisible();
        gridHasFocus = dialog->resultGrid->hasFocus();
        searchBox().clear();
        searchButtonEnabled = dialog->controls()->searchButton->isEnabled();
        // The button is disabled while the box is empty, yet F3 in the grid still searches and
        // brings all the active rows back.
        QTest::keyClick(dialog->resultGrid, Qt::Key_F3);
        rowsAfterF3 = dialog->resultRows().recordCount();
        // Return in the grid acts as OK. Several rows are listed and none is ticked, hence the
        // empty list.
        QTest::keyClick(dialog->resultGrid, Qt::Key_Return);
    });

    EXPECT_EQ(rowsAfterEnter, 0);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_TRUE(gridHasFocus);
    EXPECT_FALSE(searchButtonEnabled);
    EXPECT_GT(rowsAfterF3, 1);
    ASSERT_TRUE(keys.has_value());
    EXPECT_TRUE(keys->isEmpty());

    // Escape in the search box cancels the whole lookup, so there is no list at all, unlike the
    // empty one above.
    const auto cancelled =
        open(destinationLookup(), [&] { QTest::keyClick(&searchBox(), Qt::Key_Escape); });
    EXPECT_FALSE(cancelled.has_value());
}

} // namespace
} // namespace r10::lookup
