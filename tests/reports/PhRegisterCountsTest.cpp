// Counts that must agree wherever the report prints them: each chamber opening's header, grid
// and totals, and the overall totals of the summary page, for requests that keep only one side of
// a carcass, a chamber opened twice and totals whose rows share a conformity text.

#include "ReportFixture.h"
#include "support/BuildMachineTool.h"

#include "reportengine/Renderer.h"
#include "reports/FilterPreparation.h"
#include "reports/PhRegisterReport.h"
#include "session/FormatSettings.h"
#include "support/PdfText.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace r10::reports::test {
namespace {

using reportengine::PageModel;

// On top of the fixture day: carcass 107 in opening 11 with only its side A read (an odd number
// of half carcasses), item result EX where carcass 102's halves have none, so "EU, CHN" stands
// for two item results there; carcass 108 in opening 12, its side A at pH 6.50 (fit for no
// destination: a blank conformity text, as 103-A's anomalies give, with another item result).
constexpr const char* kCountAdditions = R"SQL(
INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, SEQUENCIA_ABATE, ID_LOTE_ABATE,
  ID_DIA, NUMERO_BRINCO, ID_TIPIFICACAO, RESULTADO_CLASSIFICACAO, PROCEDENCIA_PH,
  PROCEDENCIA_PH_B) VALUES
  (107, 1, 7, 1, NULL, 'BR0000000107', 1, 'EX', NULL, NULL),
  (108, 1, 8, 1, NULL, 'BR0000000108', 1, 'EX', NULL, NULL);
INSERT INTO HISTORICO_ABERTURA_CAMARA_ITEM (ID_HISTORICO_ABERTURA_CAMARA_ITEM,
  ID_HISTORICO_ABERTURA_CAMARA, ID_REGISTRO_ABATE, BANDA, VALOR_PH, RESULTADO_CLASSIFICACAO,
  ID_DESTINO_ABATE) VALUES
  (15, 11, 107, 1, 5.60, 'EX', 1),
  (16, 12, 108, 1, 6.50, 'EX', 1), (17, 12, 108, 2, 5.60, 'EX', 1);
)SQL";

// A totals table as printed: the conformity texts, the quantity of each row and the printed sum.
// A blank conformity text prints nothing, so rows may outnumber texts by one.
struct TotalsTable {
    QStringList statuses;
    QList<int> quantities;
    int printedSum = -1;
};

// The totals table that follows "Total de Meias Carcaças" on a page, up to its legend (or the
// page footer, when there is no legend).
TotalsTable totalsOf(const QStringList& texts) {
    TotalsTable table;
    qsizetype i = texts.indexOf(QStringLiteral("Total de Meias Carcaças"));
    if (i < 0)
        return table;
    const QStringList after = {QStringLiteral("Legenda"), QStringLiteral("Inspetor de Qualidade"),
                               QStringLiteral("BREVANTO Software")};
    i = texts.indexOf(QStringLiteral("Quantidade"), i) + 1;
    for (; i < texts.size() && !after.contains(texts[i]); ++i) {
        bool number = false;
        const int value = texts[i].toInt(&number);
        if (number)
            table.quantities << value;
        else
            table.statuses << texts[i];
    }
    if (!table.quantities.isEmpty())
        table.printedSum = table.quantities.takeLast();
    return table;
}

int sum(const QList<int>& values) {
    int total = 0;
    for (int value : values)
        total += value;
    return total;
}

// Checks that a totals table adds up to `halves` and repeats no text.
void expectTotals(const TotalsTable& table, int halves) {
    EXPECT_EQ(sum(table.quantities), halves);
    EXPECT_EQ(table.printedSum, halves);
    EXPECT_EQ(QSet<QString>(table.statuses.begin(), table.statuses.end()).size(),
              table.statuses.size())
        << table.statuses.join(" | ").toStdString();
    EXPECT_LE(table.quantities.size() - table.statuses.size(), 1) << "two blank rows";
}

class Counts : public ::testing::Test {
protected:
    Counts() { plant.executeRaw(kCountAdditions); }

    FixturePlant plant;
    PhRegisterReport report{plant.connection()};
};

TEST_F(Counts, EveryOpeningIsItsOwnGroupAndEveryTotalEqualsTheRowsListed) {
    // One page per chamber opening, by chamber and then by closing time.
    struct Opening {
        const char* chamber;
        const char* maturation; // the header's banner
        const char* legend;     // the legend's pH heading; empty: no legend rows
        const char* closing;
        int carcasses; // "Número de Carcaças na Câmara:"
        int halves;    // grid rows
    };
    const Opening ten{
        "01 - Resfriamento 01", "SEM MATURAÇÃO", "pH Aceito", "14/12/2026 14:35:00", 2, 4};
    const Opening eleven{"01 - Resfriamento 01", "MATURAÇÃO", "pH Aceito Maturacao",
                         "14/12/2026 18:00:00",  2,           3};
    const Opening twelve{
        "02 - Resfriamento 02", "SEM MATURAÇÃO", "pH Aceito", "14/12/2026 16:48:00", 2, 4};
    auto only = [](Opening opening, int carcasses, int halves) {
        opening.carcasses = carcasses;
        opening.halves = halves;
        return opening;
    };
    auto withoutLegend = [](Opening opening) {
        opening.legend = "";
        return opening;
    };
    struct Case {
        const char* what;
        int situation;
        QStringList destinations, lots;
        std::vector<Opening> openings;
    };
    const Case cases[] = {
        {"everything", 2, {}, {}, {ten, eleven, twelve}},
        // MI has no traceability classification: the legend has no row.
        {"side B of carcass 101 only", 2, {"MI"}, {}, {withoutLegend(only(ten, 1, 1))}},
        {"side A of carcass 101 only", 2, {"CHN"}, {}, {only(ten, 1, 1)}},
        {"conforme", 0, {}, {}, {only(ten, 1, 2), only(eleven, 1, 1), twelve}},
        {"não conforme", 1, {}, {}, {only(ten, 1, 2)}},
        {"lot 7 to EU", 2, {"EU"}, {"7"}, {only(ten, 1, 2), eleven, twelve}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(report.prepare(request(c.situation, {}, c.lots, c.destinations)));
        const PageModel model = report.generatePages();
        ASSERT_EQ(model.pageCount(), int(c.openings.size()) + 1);

        int listed = 0;
        for (int page = 0; page < int(c.openings.size()); ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page + 1);
            const Opening& opening = c.openings[std::size_t(page)];
            const QStringList texts = pageTexts(model, page);
            EXPECT_TRUE(texts.contains(opening.chamber));
            EXPECT_TRUE(texts.contains(opening.maturation));
            EXPECT_EQ(texts.count("MATURAÇÃO") + texts.count("SEM MATURAÇÃO"), 1);
            EXPECT_TRUE(texts.contains(opening.closing));
            const QString legend = QString::fromUtf8(opening.legend);
            EXPECT_EQ(texts.count("pH Aceito"), legend == "pH Aceito" ? 1 : 0);
            EXPECT_EQ(texts.count("pH Aceito Maturacao"), legend == "pH Aceito Maturacao" ? 1 : 0);
            const qsizetype count = texts.indexOf("Número de Carcaças na Câmara:");
            ASSERT_GE(count, 0);
            EXPECT_EQ(texts.value(count + 1), QString::number(opening.carcasses));

            const qsizetype totalsAt = texts.indexOf("Total de Meias Carcaças");
            ASSERT_GT(totalsAt, 0);
            const QStringList grid = texts.mid(0, totalsAt);
            const int halves = int(grid.count("A") + grid.count("B"));
            EXPECT_EQ(halves, opening.halves);
            expectTotals(totalsOf(texts), halves);
            listed += halves;
        }
        const QStringList summary = pageTexts(model, model.pageCount() - 1);
        ASSERT_TRUE(summary.contains("Total Geral"));
        expectTotals(totalsOf(summary), listed);
    }
}

// The page whose texts hold `text`.
QStringList pageWith(const PageModel& model, const QString& text) {
    for (int page = 0; page < model.pageCount(); ++page) {
        const QStringList texts = pageTexts(model, page);
        if (texts.contains(text))
            return texts;
    }
    return {};
}

TEST_F(Counts, OneStatusTextIsOneRowWithTheHalvesOfEveryItemResult) {
    ASSERT_TRUE(report.prepare(request()));
    const PageModel model = report.generatePages();
    // Opening 11: "EU, CHN" for 102's two halves (no item result) and 107-A (EX).
    const TotalsTable eleven = totalsOf(pageWith(model, "MATURAÇÃO"));
    EXPECT_EQ(eleven.statuses, QStringList{"EU, CHN"});
    EXPECT_EQ(eleven.quantities, QList<int>{3});
    // Opening 12: a blank text for 103-A (MI) and 108-A (EX), "EU, CHN" for both sides B.
    const TotalsTable twelve = totalsOf(pageWith(model, "02 - Resfriamento 02"));
    EXPECT_EQ(twelve.statuses, QStringList{"EU, CHN"});
    EXPECT_EQ(twelve.quantities, (QList<int>{2, 2}));
}

// On top of the count additions, anomalies of halves the report lists and of halves it does not.
// Five carcasses more in opening 12, both sides at pH 5.60. Listed: 113-B (seq 9) with code 17;
// 114 (seq 10) of company 2, whose parameters give both sides the carcass's anomalies, with code
// 15 on side A. Not listed: carcass 110 without a typing, 111 with a typing that does not exist,
// 112 of company 3, which has no parameters; each with code 17.
constexpr const char* kReasonAdditions = R"SQL(
INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, SEQUENCIA_ABATE, ID_LOTE_ABATE,
  NUMERO_BRINCO, ID_TIPIFICACAO, RESULTADO_CLASSIFICACAO) VALUES
  (110, 1, 20, 1, 'BR0000000110', NULL, 'EX'), (111, 1, 21, 1, 'BR0000000111', 999, 'EX'),
  (112, 3, 22, 1, 'BR0000000112', 1, 'EX'), (113, 1, 9, 1, 'BR0000000113', 1, 'EX'),
  (114, 2, 10, 1, 'BR0000000114', 1, 'EX');
INSERT INTO HISTORICO_ABERTURA_CAMARA_ITEM (ID_HISTORICO_ABERTURA_CAMARA_ITEM,
  ID_HISTORICO_ABERTURA_CAMARA, ID_REGISTRO_ABATE, BANDA, VALOR_PH, RESULTADO_CLASSIFICACAO,
  ID_DESTINO_ABATE)
  SELECT 2 * R.ID_REGISTRO_ABATE + S.BANDA, 12, R.ID_REGISTRO_ABATE, S.BANDA, 5.60, 'EX', 1
    FROM REGISTRO_ABATE R, (SELECT 1 BANDA UNION ALL SELECT 2 BANDA) S
   WHERE R.ID_REGISTRO_ABATE BETWEEN 110 AND 114;
INSERT INTO HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, BANDA, PONTO_CONTROLE,
  CODIGO_MOTIVO) VALUES (20, 110, 1, 'PH', 17), (21, 111, 1, 'PH', 17), (22, 112, 1, 'PH', 17),
  (23, 113, 2, 'PH', 17), (24, 114, 1, 'PH', 15);
)SQL";

// "Motivo Desclassificações" counts the anomaly codes of the halves the report lists, as their
// grid rows show them, and nothing of a half it leaves out.
TEST_F(Counts, TheReasonsCountTheAnomaliesOfTheListedHalvesOnly) {
    plant.executeRaw(kReasonAdditions);
    ASSERT_TRUE(report.prepare(request()));
    const PageModel model = report.generatePages();
    const int summaryPage = model.pageCount() - 1;

    // The codes in the grids' anomaly cells: on the chamber pages, the only texts made of the
    // day's reason codes (lots, sequences and counts there stay below 12).
    static const QRegularExpression codeList(QStringLiteral("^(12|15|17)(, (12|15|17))*$"));
    QMap<QString, int> listed;
    for (const auto& found : model.texts())
        if (found.page < summaryPage && codeList.match(found.text).hasMatch())
            for (const QString& code : splitAnomalyCodes(found.text))
                ++listed[code];
    // 103-A "12, 15, 12", 113-B "17", both halves of 114 "15".
    EXPECT_EQ(listed, (QMap<QString, int>{{"12", 2}, {"15", 3}, {"17", 1}}));

    const QStringList summary = pageTexts(model, summaryPage);
    QMap<QString, int> reasons;
    const qsizetype title = summary.indexOf(QStringLiteral("Motivo Desclassificações"));
    ASSERT_GE(title, 0);
    const qsizetype total = summary.indexOf(QStringLiteral("Total"), title);
    ASSERT_GT(total, title);
    for (qsizetype i = summary.indexOf(QStringLiteral("Quantidade"), title) + 1; i + 2 < total;
         i += 3)
        reasons[summary[i]] = summary[i + 2].toInt();
    EXPECT_EQ(reasons, listed);
    EXPECT_EQ(summary.value(total + 1), QStringLiteral("6"));
    // The listed halves: the 11 of the count additions' day and the four of 113 and 114.
    expectTotals(totalsOf(summary), 15);
}

// The decimal signs of a PDF's pages: for each page, the set of separators between a number's
// whole part and its two decimals.
std::vector<QSet<QChar>> decimalSignsPerPage(const QString& text) {
    static const QRegularExpression decimal(QStringLiteral("\\d([.,])\\d{2}(?!\\d)"));
    std::vector<QSet<QChar>> pages;
    for (const QString& page : text.split(u'\f', Qt::SkipEmptyParts)) {
        QSet<QChar> signs;
        for (auto it = decimal.globalMatch(page); it.hasNext();)
            signs.insert(it.next().captured(1).at(0));
        pages.push_back(signs);
    }
    return pages;
}

TEST_F(Counts, UnderTheCLocaleEveryPagePrintsTheDecimalComma) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    const session::FormatSettings saved = session::formatSettings();
    session::formatSettings() = session::FormatSettings::fromLocale(QLocale::c());
    ASSERT_TRUE(report.prepare(request()));
    const PageModel model = report.generatePages();
    session::formatSettings() = saved;

    r10::test::TempDir dir;
    const QString pdf = dir.file("r10.pdf");
    reportengine::writePdf(model, pdf, model.title());
    const std::vector<QSet<QChar>> pages = decimalSignsPerPage(r10::test::PdfText(pdf));
    ASSERT_EQ(int(pages.size()), model.pageCount());
    for (std::size_t page = 0; page < pages.size(); ++page)
        EXPECT_EQ(pages[page], QSet<QChar>{u','}) << "page " << page + 1;
}

} // namespace
} // namespace r10::reports::test
