// The whole road from a request to pages on the hand-made fixture day (ReportFixture.h): what
// each page says, checked on the page model and, once, on the PDF's text.

#include "ReportFixture.h"

#include "db/DbError.h"
#include "reportengine/Band.h"
#include "reportengine/Renderer.h"
#include "reportengine/Report.h"
#include "reports/FilterPreparation.h"
#include "reports/TRelatorioRegistroPH.h"
#include "session/SharedRoutines.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace r10::reports::test {
namespace {

using reportengine::PageModel;

// Fields not set here keep the type's own defaults, so each test changes only the ones it is
// about. The default day is the fixture's main one, 14/12/2026, with openings 10, 11 and 12.
TParametrosRelatorio request(QDate date = QDate(2026, 12, 14)) {
    TParametrosRelatorio p;
    p.linhaProducao = 1;
    p.empresaLinha = 1;
    p.dataAbate = date;
    return p;
}

// Pages are numbered from 0. The texts keep the model's order, which matters below: the summary
// checks find a cell by its text and then read the cells just before and after it.
QStringList pageTexts(const PageModel& model, int page) {
    QStringList texts;
    for (const auto& found : model.texts())
        if (found.page == page)
            texts << found.text;
    return texts;
}

// Matches a whole text, not a part of one, and lists a page once however often the text occurs on
// it. Comparing the result with {0, 1, 2} therefore proves which pages carry the text, not how
// many times they do.
QList<int> pagesWith(const PageModel& model, const QString& text) {
    QList<int> pages;
    for (const auto& found : model.texts())
        if (found.text == text && !pages.contains(found.page))
            pages << found.page;
    return pages;
}

// Counts the rectangles filled with exactly opaque red; the comparison adds 1 or 0, and any other
// item type is passed over.
int redCells(const PageModel& model, int page) {
    int count = 0;
    for (const auto& item : model.page(page).items)
        if (const auto* rect = std::get_if<reportengine::RectShape>(&item))
            count += rect->fill == qRgb(255, 0, 0);
    return count;
}

// Every test gets a fresh database and a fresh report, so renamed tables or stored filter numbers
// never reach the next test. The plant must stay declared before the report, which takes its
// connection on construction and is destroyed first.
class RegistroPH : public ::testing::Test {
protected:
    // The expectation is not fatal: when preparation finds nothing the failure is recorded and the
    // pages are still generated. Tests that expect a refusal call PrepararRelatorio themselves.
    PageModel run(const TParametrosRelatorio& parametros) {
        EXPECT_TRUE(relatorio.PrepararRelatorio(parametros));
        return relatorio.GerarPaginas();
    }
    // Reads back the numbers the report stored under one key for its IN clauses, over the
    // connection the report itself uses. They are sorted, so the comparison does not depend on
    // insertion order. The tests look at key 4 for the lots and key 8 for the openings counted in
    // the summary.
    std::vector<double> key(int chave) {
        db::Query query(plant.connection(),
                        {QStringLiteral("SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = %1 "
                                        "ORDER BY NUMERO")
                             .arg(chave)});
        std::vector<double> values;
        for (const db::Row& row : query.open().rows)
            values.push_back(row.at(0).toDouble());
        return values;
    }

    FixturePlant plant;
    TRelatorioRegistroPH relatorio{plant.connection()};
};

TEST_F(RegistroPH, EachChamberHasItsPageAndTheSummaryComesLast) {
    // With 1 the emission date is printed on every page; the signature test passes 2 and expects
    // none.
    relatorio.CarregarDataEmissao(1);
    const PageModel model = run(request());
    ASSERT_EQ(model.pageCount(), 3);
    EXPECT_EQ(pagesWith(model, "01 - Resfriamento 01"), QList<int>{0});
    EXPECT_EQ(pagesWith(model, "02 - Resfriamento 02"), QList<int>{1});
    EXPECT_EQ(pagesWith(model, "Total Geral"), QList<int>{2});
    EXPECT_EQ(pagesWith(model, "Registro de pH em Meias Carcaças"), (QList<int>{0, 1, 2}));
    EXPECT_EQ(pagesWith(model, "<Todas>").size(), 3);
    // Only the situation's caption counts here, since the match is on the whole text and
    // "<Todas>", the empty filter's text, is a different one.
    EXPECT_EQ(pagesWith(model, "Todas"), (QList<int>{0, 1, 2}));
    EXPECT_EQ(pagesWith(model, "Serviço de Inspeção Federal - 4507 - Campo Grande-MS"),
              (QList<int>{0, 1, 2}));

    const QStringList first = pageTexts(model, 0);
    // Chamber 1: openings 10 and 11, three carcasses, both sides each; lots of opening 10.
    EXPECT_TRUE(first.contains("Número de Carcaças na Câmara:"));
    EXPECT_TRUE(first.contains("3")) << "carcasses in chamber 1";
    // Carcasses 100, 101 and 102 give one row for each side, so each letter appears three times.
    EXPECT_EQ(first.count("A"), 3);
    EXPECT_EQ(first.count("B"), 3);
    EXPECT_TRUE(first.contains("7"));
    EXPECT_TRUE(first.contains("8"));
    EXPECT_TRUE(first.contains("5,60"));
    EXPECT_TRUE(first.contains("6,20"));
    EXPECT_TRUE(first.contains("105350012345678"));
    EXPECT_TRUE(first.contains("SEM MATURAÇÃO")) << "the header shows the first opening";
    // The chamber footer shows the totals and legend of the last opening (11, with maturation):
    // two "EU, CHN" half carcasses, none of the rendering ones of opening 10.
    EXPECT_EQ(first.count("Graxaria - contusão generalizada"), 2) << "grid rows only";
    EXPECT_EQ(first.count("EU, CHN"), 4 + 1) << "four grid rows and one totals row";
    EXPECT_TRUE(first.contains("pH Aceito Maturacao"));
    EXPECT_TRUE(first.contains(">= 5,40 E <= 5,90"));
    EXPECT_EQ(redCells(model, 0), 0);

    const QStringList second = pageTexts(model, 1);
    EXPECT_TRUE(second.contains("pH Aceito"));
    EXPECT_TRUE(second.contains(">= 5,40 E <= 5,80"));
    EXPECT_EQ(redCells(model, 1), 1) << "side A of carcass 103 has anomalies";
    // The codes are listed as recorded, with the repeated 12 kept, which is why the reasons table
    // further down counts 12 twice.
    EXPECT_TRUE(second.contains("12, 15, 12"));

    // Summary: openings 10 and 12 (the ones whose chamber header printed) counted by status.
    const QStringList summary = pageTexts(model, 2);
    EXPECT_TRUE(summary.contains("EU, CHN"));
    EXPECT_TRUE(summary.contains("Graxaria - contusão generalizada"));
    // Opening 10 holds carcasses 100 and 101 and opening 12 holds 103: three carcasses, six
    // halves. The two halves of carcass 102 in opening 11 are not counted.
    EXPECT_TRUE(summary.contains("6")) << "overall half carcasses";
    EXPECT_EQ(key(8), (std::vector<double>{10, 12}));
    // General legend: one row per destination and maturation state, in order.
    const qsizetype com = summary.indexOf("EU - União Europeia com Maturação");
    const qsizetype sem = summary.indexOf("EU - União Europeia sem Maturação");
    ASSERT_GE(com, 0);
    // A text that is not found has index -1, so this check after the one above proves both rows
    // present as well as their order.
    ASSERT_GT(sem, com);
    // Reasons: code 12 twice, 15 once, total 3.
    const qsizetype reason12 = summary.indexOf("pH acima do limite");
    // At least 1, because the next check reads the cell before this one. A row reads code,
    // description, count.
    ASSERT_GE(reason12, 1);
    EXPECT_EQ(summary.at(reason12 - 1), "12");
    EXPECT_EQ(summary.at(reason12 + 1), "2");
    const qsizetype reason15 = summary.indexOf("Contaminação fecal");
    ASSERT_GE(reason15, 1);
    EXPECT_EQ(summary.at(reason15 + 1), "1");
    EXPECT_EQ(summary.at(summary.indexOf("Total") + 1), "3");
    EXPECT_FALSE(summary.contains("Abscesso vacinal"));

    // Footer of every page: signatures, user, emission date, page description.
    EXPECT_EQ(pagesWith(model, "Supervisor de Qualidade"), (QList<int>{0, 1, 2}));
    EXPECT_EQ(pagesWith(model, "BREVANTO Software"), (QList<int>{0, 1, 2}));
    EXPECT_EQ(pagesWith(model, "Emissão:"), (QList<int>{0, 1, 2}));
    EXPECT_EQ(pagesWith(model, "Página 3 de 3"), QList<int>{2});
}

TEST_F(RegistroPH, FiltersAndSituationsChooseTheOpeningsAndTheirItems) {
    // One request and what its pages must show. Situation 0 is conforming, 1 not conforming, 2
    // all; an empty list means no filter.
    struct Case {
        const char* what;
        int situacao;
        QStringList camaras, lotes, destinos;
        QStringList chambers; // chamber captions printed, in page order
        // Texts of the rendering carcass on the first page: its grid rows, plus one totals row
        // when the chamber's last opening holds it.
        int renderingTexts;
        const char* headerText; // a filter text printed in the page header
    };
    // The rendering count tells which opening came last in chamber 1. With every opening that is
    // 11, which lacks carcass 101, so only its two grid rows count. When only opening 10 is
    // chosen, as for lot 8, its totals row adds one: 2 + 1 = 3. The blank line in the lot case
    // must be skipped, not converted to a number.
    const Case cases[] = {
        {"all", 2, {}, {}, {}, {"01 - Resfriamento 01", "02 - Resfriamento 02"}, 2, "<Todas>"},
        {"conforme",
         0,
         {},
         {},
         {},
         {"01 - Resfriamento 01", "02 - Resfriamento 02"},
         0,
         "Conforme"},
        {"não conforme", 1, {}, {}, {}, {"01 - Resfriamento 01"}, 3, "Não Conforme"},
        {"chamber", 2, {"102"}, {}, {}, {"02 - Resfriamento 02"}, 0, "102"},
        {"lot", 2, {}, {" ", "8"}, {}, {"01 - Resfriamento 01"}, 3, "8"},
        {"destination", 2, {}, {}, {"CHN"}, {"01 - Resfriamento 01"}, 2, "CHN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TParametrosRelatorio p = request();
        p.situacao = c.situacao;
        p.camaras = c.camaras;
        p.lotes = c.lotes;
        p.destinos = c.destinos;
        // All cases run on the same report object, so a filter left over from the previous case
        // would show up here.
        const PageModel model = run(p);
        // One page for each chamber plus the summary. The assertion is fatal and ends the whole
        // test, not just this case, because the lines below rely on those pages.
        ASSERT_EQ(model.pageCount(), c.chambers.size() + 1);
        for (int i = 0; i < c.chambers.size(); ++i)
            EXPECT_EQ(pagesWith(model, c.chambers[i]), QList<int>{i});
        EXPECT_EQ(pageTexts(model, 0).count("Graxaria - contusão generalizada"), c.renderingTexts);
        EXPECT_FALSE(pagesWith(model, c.headerText).isEmpty());
    }
}

TEST_F(RegistroPH, ARequestThatMatchesNothingStopsBeforeTheItems) {
    TParametrosRelatorio p = request();
    p.destinos = {"MI"}; // only ever on side B, and the openings are chosen by side A
    EXPECT_FALSE(relatorio.PrepararRelatorio(p));
    // The filter's text is set even though the request is refused.
    EXPECT_EQ(relatorio.listaProcedenciaFiltro, "MI");
    // Refused for another reason: the fixture has no openings on that day.
    EXPECT_FALSE(relatorio.PrepararRelatorio(request(QDate(2026, 12, 1))));
}

TEST_F(RegistroPH, ALotLineThatIsNoNumberStopsTheRequestWithTheConversionError) {
    TParametrosRelatorio p = request();
    p.lotes = {"3", "12a", "5"};
    try {
        relatorio.PrepararRelatorio(p);
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
    // Lines are converted and stored in order, so 3 was already stored when "12a" failed, and 5
    // was never reached.
    EXPECT_EQ(key(4), std::vector<double>{3});
}

TEST_F(RegistroPH, TheItemStatementIsRebuiltFromItsTemplateForEveryRequest) {
    run(request());
    // The two lists run in parallel: openings 10, 11 and 12 are in chambers 1, 1 and 2, and the
    // repeated chamber is kept.
    EXPECT_TRUE(relatorio.itemStatement().contains("IN (10,11,12)"));
    EXPECT_TRUE(relatorio.itemStatement().contains("IN (1,1,2)"));

    const PageModel dayBefore = run(request(QDate(2026, 12, 13)));
    // Had the first request's numbers been written into the template itself, the statement would
    // still name openings 10, 11 and 12 here.
    EXPECT_TRUE(relatorio.itemStatement().contains("IN (15)"));
    ASSERT_EQ(dayBefore.pageCount(), 2);
    EXPECT_EQ(pagesWith(dayBefore, "02 - Resfriamento 02"), QList<int>{0});
    const QStringList page = pageTexts(dayBefore, 0);
    EXPECT_EQ(page.count("A") + page.count("B"), 2);
    EXPECT_FALSE(page.contains("Graxaria - contusão generalizada"));
    EXPECT_FALSE(page.contains("12, 15, 12"));
}

TEST_F(RegistroPH, SignatureAndDateOptions) {
    TParametrosRelatorio p = request();
    p.assinatura = "Responsável do Setor";
    p.assinaturaUltimaPagina = true;
    p.imprimirDataColeta = false;
    relatorio.CarregarDataEmissao(2);
    const PageModel last = run(p);
    ASSERT_EQ(last.pageCount(), 3);
    EXPECT_EQ(pagesWith(last, "Responsável do Setor"), QList<int>{2});
    EXPECT_EQ(pagesWith(last, "Inspetor de Qualidade"), QList<int>{2});
    EXPECT_TRUE(pagesWith(last, "Supervisor de Qualidade").isEmpty());
    EXPECT_TRUE(pagesWith(last, "Emissão:").isEmpty());
    EXPECT_TRUE(pagesWith(last, "Data Início Coleta:").isEmpty());
    EXPECT_TRUE(pagesWith(last, "Total Horas:").isEmpty());
    // Leaving out the collection dates must not take the closing time with them.
    EXPECT_EQ(pagesWith(last, "Fechamento:"), (QList<int>{0, 1}));
    EXPECT_TRUE(relatorio.FSecondPass);

    relatorio.CarregarDataEmissao(1);
    const PageModel every = run(request());
    EXPECT_EQ(pagesWith(every, "Inspetor de Qualidade"), (QList<int>{0, 1, 2}));
    EXPECT_EQ(pagesWith(every, "Data Início Coleta:"), (QList<int>{0, 1}));
    // The flag was set by the request for last-page signatures and must be cleared by the next one
    // on the same report.
    EXPECT_FALSE(relatorio.FSecondPass);

    // Without the collection dates the chamber header is set to 0.5208 in instead of 0.8542 in;
    // being of dynamic height it still reaches the bottom of the lot list (9.842 + 4.763 mm), so
    // the grid below starts 21.697 - 14.605 mm higher.
    EXPECT_NEAR(
        relatorio.ppRelatorio().find<reportengine::Band>("ppGroupHeaderBand1")->heightInches(),
        0.8542, 1e-9);
    // Top of the grid's column heading on the first page, in millimetres. The limit of 60 passes
    // over the same word higher up the page; -1 means it was not found.
    auto gridTop = [](const PageModel& model) {
        for (const auto& found : model.texts())
            if (found.page == 0 && found.text == "Habilitação" && found.rect.top() > 60)
                return found.rect.top();
        return -1.0;
    };
    // The expected shift is 7.092 mm. Had the band simply shrunk to 0.5208 in (13.228 mm), it
    // would be about 8.469 mm, well outside the tolerance.
    EXPECT_NEAR(gridTop(every) - gridTop(last), 21.697 - (9.842 + 4.763), 0.01);
}

TEST_F(RegistroPH, ADatabaseErrorEndsTheRunAndTheNextRequestWorks) {
    // Prepared while the table still exists, so that the error arises while the pages are being
    // generated.
    ASSERT_TRUE(relatorio.PrepararRelatorio(request()));
    plant.executeRaw("ALTER TABLE MOTIVO_DESCLASSIFICACAO RENAME TO MOTIVO_FORA");
    EXPECT_THROW(relatorio.GerarPaginas(), db::DbError);
    plant.executeRaw("ALTER TABLE MOTIVO_FORA RENAME TO MOTIVO_DESCLASSIFICACAO");
    // The same report and connection are used again, so the failed run must leave neither of them
    // unusable.
    EXPECT_EQ(run(request()).pageCount(), 3);
}

TEST_F(RegistroPH, ThePdfCarriesTheReportsText) {
    const PageModel model = run(request());
    r10::test::TempDir dir;
    const QString pdf = dir.file("r10.pdf");
    reportengine::writePdf(model, pdf, model.title());
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    // A program that cannot be started, takes over 20 seconds or exits with an error skips the
    // test instead of failing it, as the tool is not part of the report.
    if (!text.waitForFinished(20000) || text.exitCode() != 0)
        GTEST_SKIP() << "pdftotext is not available";
    const QString all = QString::fromUtf8(text.readAllStandardOutput());
    // The title is printed once on each of the three pages.
    EXPECT_EQ(all.count("Registro de pH em Meias Carcaças"), 3);
    EXPECT_TRUE(all.contains("01 - Resfriamento 01"));
    EXPECT_TRUE(all.contains("Motivo Desclassificações"));
    EXPECT_TRUE(all.contains("Página 3 de 3"));
}

} // namespace
} // namespace r10::reports::test
