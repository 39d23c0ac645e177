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

const QString kDestinations = QStringLiteral(
    "select rowid, d.sigla \"Destino\", d.descricao \"Descrição\", d.prioridade \"Prioridade\" "
    "from kavro_pec.destino_abate d where d.tipo_destino = 'P'");

class PickListTest : public test::LookupDatabaseTest {
protected:
    void SetUp() override { dialog = std::make_unique<TF_PesquisaGlobal7>(); }

    db::Value open(const QString& sql, int resultField, const std::function<void()>& steps,
                   pgStyle style = pgStyle::pgWordSearch, const QString& orderField = {},
                   int defaultField = 2, int defaultOperator = 3) {
        return runModal(*dialog, steps, [&] {
            return dialog->Open(sql, resultField, defaultField, defaultOperator, style, orderField);
        });
    }

    QStringList shown(const QString& field) const { return texts(dialog->cdsMain(), field); }

    SearchControls& controls() const { return *dialog->controls(); }

    test::ErrorBoxRecorder errors;
    std::unique_ptr<TF_PesquisaGlobal7> dialog;
};

TEST_F(PickListTest, FirstListHoldsEveryRowAndRowIdIsNeitherShownNorSearchable) {
    const QStringList all = column(QStringLiteral(
        "select sigla from kavro_pec.destino_abate where tipo_destino = 'P' order by sigla"));
    controls().Word_Search->setText(QStringLiteral("texto que nada encontra"));
    QStringList rows, searchColumns;
    QString preselected;
    bool rowIdHidden = false, searchFocused = false;

    const db::Value value = open(
        kDestinations, 2,
        [&] {
            rows = shown(QStringLiteral("Destino"));
            rowIdHidden = dialog->DBGrid1->isColumnHidden(0) && !dialog->DBGrid1->isColumnHidden(1);
            for (int i = 0; i < controls().ComboBox1->count(); ++i)
                searchColumns.append(controls().ComboBox1->itemText(i));
            preselected = controls().ComboBox1->currentText();
            searchFocused =
                QTest::qWaitForWindowActive(dialog.get()) &&
                QApplication::focusWidget() == controls().Word_Search &&
                controls().Word_Search->selectedText() == controls().Word_Search->text();
            dialog->B_CancelaClick();
        },
        pgStyle::pgWordSearch, QStringLiteral(" Destino "), 3);

    EXPECT_TRUE(value.isNull());
    EXPECT_EQ(rows, all);
    EXPECT_TRUE(rowIdHidden);
    EXPECT_EQ(searchColumns, (QStringList{"Destino", "Descrição", "Prioridade"}));
    // DefaultField 3 counts the ROWID entry: the third name of the full list.
    EXPECT_EQ(preselected, QStringLiteral("Descrição"));
    EXPECT_TRUE(searchFocused);
    EXPECT_EQ(dialog->query(), pickListStatement(kDestinations, QStringLiteral("Destino")));
}

TEST_F(PickListTest, OneRowFoundClosesWithTheTypedValue) {
    const QStringList all = column(QStringLiteral(
        "select sigla from kavro_pec.destino_abate where tipo_destino = 'P' order by prioridade"));
    ASSERT_GE(all.size(), 2);
    controls().Word_Search->setText(all[1]);
    const db::Value priority = open(kDestinations, 4, [&] {
        controls().ComboBox1->setCurrentText(QStringLiteral("Destino"));
        controls().ComboBox2->setCurrentText(QStringLiteral("="));
        dialog->B_LocalizaClick();
    });
    ASSERT_TRUE(priority.isNumber()) << db::kindName(priority.kind()).toStdString();
    EXPECT_EQ(priority.toString(),
              column(QStringLiteral("select prioridade from kavro_pec.destino_abate where "
                                    "sigla = '") +
                     all[1] + u'\'')
                  .value(0));

    const QString lots = QStringLiteral(
        "select l.id_lote_abate \"Lote\", l.data \"Data\" from kavro_pec.lote_abate l "
        "where l.data = '14/12/2026'");
    controls().Word_Search->setText(column(lots).value(0));
    const db::Value date = open(
        lots, 2, [&] { dialog->B_LocalizaClick(); }, pgStyle::pgWordSearch, {}, 1, 4);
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
    ASSERT_NE(byDescription, bySigla);
    QStringList afterOrdering, afterSearch, afterSecondOrdering;
    controls().Word_Search->setText(QStringLiteral("a"));

    const auto steps = [&] {
        dialog->B_LocalizaClick();
        dialog->DBGrid1TitleClick(2); // "Descrição"
        afterOrdering = shown(QStringLiteral("Destino"));
        controls().Word_Search->setText(QStringLiteral("A"));
        dialog->B_LocalizaClick();
        afterSearch = shown(QStringLiteral("Destino"));
        dialog->DBGrid1TitleClick(1); // "Destino"
        afterSecondOrdering = shown(QStringLiteral("Destino"));
        dialog->B_CancelaClick();
    };
    open(kDestinations, 2, steps, pgStyle::pgWordSearch, {}, 3); // 3: "Descrição"

    EXPECT_EQ(afterOrdering, byDescription);
    EXPECT_EQ(afterSearch, byDescription);
    EXPECT_EQ(afterSecondOrdering, bySigla);
    EXPECT_EQ(
        dialog->query().mid(3),
        (QStringList{"/* Clausula WHERE */", "WHERE Upper(\"Descrição\") LIKE :VALOR_PESQUISA",
                     "/* Clausula ORDER BY */", "ORDER BY \"Destino\""}));
    EXPECT_EQ(errors.messages, QStringList());
}

TEST_F(PickListTest, TitleWithADoubleQuoteOrdersByThatColumn) {
    const QString sql = QStringLiteral("select 'b' \"Nome \"\"X\"\"\", 1 \"K\" from dual union all "
                                       "select 'a', 2 from dual");
    QStringList rows;
    const db::Value key = open(
        sql, 2,
        [&] {
            QHeaderView& titles = *dialog->DBGrid1->horizontalHeader();
            QTest::mouseClick(titles.viewport(), Qt::LeftButton, {},
                              QPoint(titles.sectionViewportPosition(0) + 5, titles.height() / 2));
            rows = shown(QStringLiteral("Nome \"X\""));
            dialog->B_OKClick();
        },
        pgStyle::pgSingle);

    EXPECT_EQ(errors.messages, QStringList());
    EXPECT_EQ(rows, (QStringList{"a", "b"}));
    EXPECT_EQ(dialog->query().last(), QStringLiteral("ORDER BY \"Nome \"\"X\"\"\""));
    EXPECT_EQ(key.toInt32(), 2);
}

TEST_F(PickListTest, EmptyListAndCancelBothGiveNull) {
    const QString none = QStringLiteral("select sigla from kavro_pec.destino_abate where 1 = 0");
    EXPECT_TRUE(open(none, 1, [&] { dialog->B_OKClick(); }).isNull());
    EXPECT_TRUE(open(kDestinations, 2, [&] { dialog->B_CancelaClick(); }).isNull());
}

TEST_F(PickListTest, FailingStatementReachesTheCallerWithoutShowingTheDialog) {
    bool shownOpen = false;
    EXPECT_THROW(open(QStringLiteral("select x from kavro_pec.tabela_inexistente"), 1,
                      [&] { shownOpen = true; }),
                 db::DbError);
    EXPECT_FALSE(shownOpen);
    EXPECT_FALSE(dialog->cdsMain().isActive());
}

TEST_F(PickListTest, PlainListHasNoSearchAndEnterTakesTheCurrentRow) {
    const QStringList all = column(QStringLiteral(
        "select sigla from kavro_pec.destino_abate where tipo_destino = 'P' order by prioridade"));
    bool panelShown = true, gridFocused = false;
    int rowsAfterF3 = -1;
    const QString sql =
        QStringLiteral("select d.sigla \"Destino\", d.descricao from kavro_pec.destino_abate d "
                       "where d.tipo_destino = 'P' order by d.prioridade");
    controls().Word_Search->setText(QStringLiteral("nada"));

    const db::Value key = open(
        sql, 1,
        [&] {
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            panelShown = controls().Panel1->isVisible() || controls().B_Localiza->isVisible();
            gridFocused = dialog->DBGrid1->hasFocus();
            QTest::keyClick(dialog->DBGrid1, Qt::Key_F3);
            rowsAfterF3 = dialog->cdsMain().recordCount();
            dialog->DBGrid1->setCurrentIndex(dialog->DBGrid1->model()->index(1, 0));
            QTest::keyClick(dialog->DBGrid1, Qt::Key_Return);
        },
        pgStyle::pgSingle);

    EXPECT_FALSE(panelShown);
    EXPECT_TRUE(gridFocused);
    EXPECT_EQ(rowsAfterF3, all.size());
    EXPECT_EQ(key.toString(), all.value(1));
}

} // namespace
} // namespace r10::lookup
