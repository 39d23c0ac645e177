// The whole road from a request to pages on the hand-made fixture day (ReportFixture.h): what
// each page says, checked on the page model and, once, on the PDF's text.

#include "LongChamberFixture.h"
#include "PageQueries.h"
#include "ReportFixture.h"

#include "db/DbError.h"
#include "reportengine/Band.h"
#include "reportengine/Renderer.h"
#include "reportengine/Report.h"
#include "reportengine/Units.h"
#include "reports/FilterPreparation.h"
#include "reports/PhRegisterReport.h"
#include "session/SharedRoutines.h"
#include "support/BuildMachineTool.h"
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace r10::reports::test {
namespace {

using reportengine::PageModel;

int redCells(const PageModel& model, int page) {
    int count = 0;
    for (const auto& item : model.page(page).items)
        if (const auto* rect = std::get_if<reportengine::RectShape>(&item))
            count += rect->fill == qRgb(255, 0, 0);
    return count;
}

class RegistroPH : public ::testing::Test {
protected:
    PageModel run(const PhRegisterRequest& phRequest) {
        EXPECT_TRUE(relatorio.prepare(phRequest));
        return relatorio.generatePages();
    }
    // The texts under a key, in order.
    QStringList keyTexts(int chave) {
        db::Query query(plant.connection(),
                        {QStringLiteral("SELECT CARACTER FROM KAVRO.CLAUSULA_IN WHERE CHAVE = %1 "
                                        "ORDER BY CARACTER")
                             .arg(chave)});
        QStringList values;
        for (const db::Row& row : query.open().rows)
            values << row.at(0).toString();
        return values;
    }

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
    PhRegisterReport relatorio{plant.connection()};
};

TEST_F(RegistroPH, EachOpeningHasItsPageAndTheSummaryComesLast) {
    relatorio.loadPrintDateSetting(1);
    const PageModel model = run(request());
    // Chamber 1 was opened twice (10, then 11), chamber 2 once (12): one page each.
    ASSERT_EQ(model.pageCount(), 4);
    EXPECT_EQ(pagesWith(model, "01 - Resfriamento 01"), (QList<int>{0, 1}));
    EXPECT_EQ(pagesWith(model, "02 - Resfriamento 02"), QList<int>{2});
    EXPECT_EQ(pagesWith(model, "Total Geral"), QList<int>{3});
    EXPECT_EQ(pagesWith(model, "Registro de pH em Meias Carcaças"), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(pagesWith(model, "<Todas>").size(), 4);
    EXPECT_EQ(pagesWith(model, "Todas"), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(pagesWith(model, "Serviço de Inspeção Federal - 4507 - Campo Grande-MS"),
              (QList<int>{0, 1, 2, 3}));

    const QStringList first = pageTexts(model, 0);
    // Opening 10: carcasses 100 and 101, both sides each; lots 7 and 8; no maturation.
    const qsizetype carcasses = first.indexOf("Número de Carcaças na Câmara:");
    ASSERT_GE(carcasses, 0);
    EXPECT_EQ(first.value(carcasses + 1), "2");
    EXPECT_EQ(first.count("A"), 2);
    EXPECT_EQ(first.count("B"), 2);
    EXPECT_TRUE(first.contains("7"));
    EXPECT_TRUE(first.contains("8"));
    EXPECT_TRUE(first.contains("5,60"));
    EXPECT_TRUE(first.contains("6,20"));
    EXPECT_TRUE(first.contains("105350012345678"));
    EXPECT_TRUE(first.contains("SEM MATURAÇÃO"));
    // Its footer: its own totals and legend.
    EXPECT_EQ(first.count("Graxaria - contusão generalizada"), 2 + 1) << "two rows, one total";
    EXPECT_EQ(first.count("EU, CHN"), 2 + 1);
    EXPECT_TRUE(first.contains("pH Aceito"));
    EXPECT_TRUE(first.contains(">= 5,40 E <= 5,80"));
    EXPECT_EQ(redCells(model, 0), 0);

    // Opening 11, same chamber title: carcass 102 with maturation, its own totals and legend.
    const QStringList second = pageTexts(model, 1);
    EXPECT_TRUE(second.contains("MATURAÇÃO"));
    EXPECT_FALSE(second.contains("SEM MATURAÇÃO"));
    EXPECT_EQ(second.value(second.indexOf("Número de Carcaças na Câmara:") + 1), "1");
    EXPECT_EQ(second.count("EU, CHN"), 2 + 1);
    EXPECT_FALSE(second.contains("Graxaria - contusão generalizada"));
    EXPECT_TRUE(second.contains("pH Aceito Maturacao"));
    EXPECT_TRUE(second.contains(">= 5,40 E <= 5,90"));

    const QStringList third = pageTexts(model, 2);
    EXPECT_TRUE(third.contains("pH Aceito"));
    EXPECT_TRUE(third.contains(">= 5,40 E <= 5,80"));
    EXPECT_EQ(redCells(model, 2), 1) << "side A of carcass 103 has anomalies";
    EXPECT_TRUE(third.contains("12, 15, 12"));

    // Summary: every opening listed (10, 11 and 12) counted by status.
    const QStringList summary = pageTexts(model, 3);
    EXPECT_TRUE(summary.contains("EU, CHN"));
    EXPECT_TRUE(summary.contains("Graxaria - contusão generalizada"));
    EXPECT_TRUE(summary.contains("8")) << "overall half carcasses";
    EXPECT_EQ(key(8), (std::vector<double>{10, 11, 12}));
    // General legend: one row per destination and maturation state, in order.
    const qsizetype com = summary.indexOf("EU - União Europeia com Maturação");
    const qsizetype sem = summary.indexOf("EU - União Europeia sem Maturação");
    ASSERT_GE(com, 0);
    ASSERT_GT(sem, com);
    // Reasons: code 12 twice, 15 once, total 3.
    const qsizetype reason12 = summary.indexOf("pH acima do limite");
    ASSERT_GE(reason12, 1);
    EXPECT_EQ(summary.at(reason12 - 1), "12");
    EXPECT_EQ(summary.at(reason12 + 1), "2");
    const qsizetype reason15 = summary.indexOf("Contaminação fecal");
    ASSERT_GE(reason15, 1);
    EXPECT_EQ(summary.at(reason15 + 1), "1");
    EXPECT_EQ(summary.at(summary.indexOf("Total") + 1), "3");
    EXPECT_FALSE(summary.contains("Abscesso vacinal"));

    // Footer of every page: signatures, user, emission date, page description.
    EXPECT_EQ(pagesWith(model, "Supervisor de Qualidade"), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(pagesWith(model, "BREVANTO Software"), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(pagesWith(model, "Emissão:"), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(pagesWith(model, "Página 4 de 4"), QList<int>{3});
}

TEST_F(RegistroPH, FiltersAndSituationsChooseTheOpeningsAndTheirItems) {
    struct Case {
        const char* what;
        int situation;
        QStringList chambers, lots, destinations;
        QStringList printedChambers; // the chamber caption of each opening's page, in page order
        // Texts of the rendering carcass on the first page: its grid rows and one totals row.
        int renderingTexts;
        const char* headerText; // a filter text printed in the page header
    };
    const Case cases[] = {
        {"all",
         2,
         {},
         {},
         {},
         {"01 - Resfriamento 01", "01 - Resfriamento 01", "02 - Resfriamento 02"},
         3,
         "<Todas>"},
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
        const PageModel model = run(request(c.situation, c.chambers, c.lots, c.destinations));
        ASSERT_EQ(model.pageCount(), c.printedChambers.size() + 1);
        for (int i = 0; i < c.printedChambers.size(); ++i)
            EXPECT_TRUE(pageTexts(model, i).contains(c.printedChambers[i])) << "page " << i + 1;
        EXPECT_EQ(pageTexts(model, 0).count("Graxaria - contusão generalizada"), c.renderingTexts);
        EXPECT_FALSE(pagesWith(model, c.headerText).isEmpty());
    }
}

TEST_F(RegistroPH, ARequestThatMatchesNothingStopsBeforeTheItems) {
    PhRegisterRequest p = request();
    p.destinations = {"CHN"}; // only carcass 101's side A, which is not conforming
    p.situation = 0;
    EXPECT_FALSE(relatorio.prepare(p));
    EXPECT_EQ(relatorio.destinationFilterText, "CHN");
    EXPECT_FALSE(relatorio.prepare(request(QDate(2026, 12, 1))));
}

TEST_F(RegistroPH, ALotLineThatIsNoNumberStopsTheRequestWithTheConversionError) {
    PhRegisterRequest p = request();
    p.lots = {"3", "12a", "5"};
    try {
        relatorio.prepare(p);
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
    EXPECT_EQ(key(4), std::vector<double>{3});
}

TEST_F(RegistroPH, TheItemStatementIsRebuiltFromItsTemplateForEveryRequest) {
    run(request());
    // The first chamber (opened twice) alone, then the others.
    ASSERT_EQ(relatorio.itemStatements().size(), 2);
    EXPECT_TRUE(relatorio.itemStatements()[0].contains("IN (10,11)"));
    EXPECT_TRUE(relatorio.itemStatements()[0].contains("IN (1,1)"));
    EXPECT_TRUE(relatorio.itemStatements()[1].contains("IN (12)"));
    EXPECT_TRUE(relatorio.itemStatements()[1].contains("IN (2)"));

    const PageModel dayBefore = run(request(QDate(2026, 12, 13)));
    ASSERT_EQ(relatorio.itemStatements().size(), 1);
    EXPECT_TRUE(relatorio.itemStatements()[0].contains("IN (15)"));
    ASSERT_EQ(dayBefore.pageCount(), 2);
    EXPECT_EQ(pagesWith(dayBefore, "02 - Resfriamento 02"), QList<int>{0});
    const QStringList page = pageTexts(dayBefore, 0);
    EXPECT_EQ(page.count("A") + page.count("B"), 2);
    EXPECT_FALSE(page.contains("Graxaria - contusão generalizada"));
    EXPECT_FALSE(page.contains("12, 15, 12"));
    // Its summary and keys hold only the new opening: two half carcasses, one legend row, no
    // anomaly codes and so no reasons table.
    const QStringList summary = pageTexts(dayBefore, 1);
    EXPECT_TRUE(summary.contains("Total Geral"));
    EXPECT_TRUE(summary.contains("2"));
    EXPECT_FALSE(summary.contains("6"));
    EXPECT_TRUE(summary.contains("EU - União Europeia sem Maturação"));
    EXPECT_FALSE(summary.contains("EU - União Europeia com Maturação"));
    EXPECT_FALSE(summary.contains("Graxaria - contusão generalizada"));
    EXPECT_FALSE(summary.contains("Motivo Desclassificações"));
    EXPECT_EQ(key(8), std::vector<double>{15});
    EXPECT_EQ(keyTexts(5), QStringList{"EU"}) << "each destination of the listed halves once";
    EXPECT_TRUE(key(6).empty());
}

TEST_F(RegistroPH, SignatureAndDateOptions) {
    PhRegisterRequest p = request();
    p.signature = "Responsável do Setor";
    p.signaturesOnLastPageOnly = true;
    p.printCollectionDates = false;
    relatorio.loadPrintDateSetting(2);
    const PageModel last = run(p);
    ASSERT_EQ(last.pageCount(), 4);
    EXPECT_EQ(pagesWith(last, "Responsável do Setor"), QList<int>{3});
    EXPECT_EQ(pagesWith(last, "Inspetor de Qualidade"), QList<int>{3});
    EXPECT_TRUE(pagesWith(last, "Supervisor de Qualidade").isEmpty());
    EXPECT_TRUE(pagesWith(last, "Emissão:").isEmpty());
    EXPECT_TRUE(pagesWith(last, "Data Início Coleta:").isEmpty());
    EXPECT_TRUE(pagesWith(last, "Total Horas:").isEmpty());
    EXPECT_EQ(pagesWith(last, "Fechamento:"), (QList<int>{0, 1, 2}));
    EXPECT_TRUE(relatorio.secondPass_);

    relatorio.loadPrintDateSetting(1);
    const PageModel every = run(request());
    EXPECT_EQ(pagesWith(every, "Inspetor de Qualidade"), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(pagesWith(every, "Data Início Coleta:"), (QList<int>{0, 1, 2}));
    EXPECT_FALSE(relatorio.secondPass_);

    // Without the collection dates the chamber header is 0.5208 in (13.228 mm) instead of
    // 0.8542 in (21.697 mm), so the grid below starts that much higher.
    EXPECT_NEAR(
        relatorio.definition().find<reportengine::Band>("chamberHeaderBand")->heightInches(),
        0.8542, 1e-9);
    auto gridTop = [](const PageModel& model) {
        for (const auto& found : model.texts())
            if (found.page == 0 && found.text == "Habilitação" && found.rect.top() > 60)
                return found.rect.top();
        return -1.0;
    };
    EXPECT_NEAR(gridTop(every) - gridTop(last), 21.697 - 13.228, 0.01);
}

// The chamber header of page 1: the frame that fills the band, and the lots of its lot list.
struct ChamberHeader {
    QRectF frame;
    QList<reportengine::PageModel::FoundText> lots;
};

ChamberHeader chamberHeader(const PageModel& model) {
    constexpr double margin = 6.35;
    constexpr double headerTop = margin + 47.625;
    ChamberHeader found;
    // The frame's left side (its top is the page header's frame).
    for (const auto& item : model.page(0).items)
        if (const auto* line = std::get_if<reportengine::LineShape>(&item))
            if (std::abs(line->line.x1() - margin) < 0.01 &&
                std::abs(line->line.x2() - margin) < 0.01 &&
                std::abs(line->line.y1() - headerTop) < 0.01)
                found.frame = QRectF(margin, headerTop, 284.3, line->line.dy());
    for (const auto& text : model.texts())
        if (text.page == 0 && text.rect.left() > margin + 231.0 &&
            text.rect.top() > headerTop + 9 && text.rect.top() < headerTop + found.frame.height())
            found.lots << text;
    return found;
}

TEST_F(RegistroPH, TheChamberHeaderIsAsHighAsItsDatesAndItsLotLinesNeed) {
    struct Case {
        bool dates;
        bool eightLots; // opening 10 gets six more lots, one past a full line of seven
        double height;  // mm
    };
    const Case cases[] = {
        {true, false, 21.697},
        {false, false, 13.228},
        {true, true, 21.697},
        {false, true, 13.228 + 4.763},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dates " << c.dates << ", eight lots " << c.eightLots);
        FixturePlant day;
        if (c.eightLots)
            day.executeRaw(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6)
INSERT INTO LOTE_ABATE SELECT 20 + i, 10 + i, 46370, NULL, 1, 1 FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6)
INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, SEQUENCIA_ABATE, ID_LOTE_ABATE,
  ID_TIPIFICACAO, RESULTADO_CLASSIFICACAO) SELECT 200 + i, 1, 20 + i, 20 + i, 1, 'EX' FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12)
INSERT INTO HISTORICO_ABERTURA_CAMARA_ITEM (ID_HISTORICO_ABERTURA_CAMARA_ITEM,
  ID_HISTORICO_ABERTURA_CAMARA, ID_REGISTRO_ABATE, BANDA, VALOR_PH, RESULTADO_CLASSIFICACAO,
  ID_DESTINO_ABATE) SELECT 100 + i, 10, 200 + (i + 1) / 2, 2 - i % 2, 5.6, 'EX', 1 FROM n;
)SQL");
        PhRegisterReport report(day.connection());
        PhRegisterRequest p = request();
        p.printCollectionDates = c.dates;
        ASSERT_TRUE(report.prepare(p));
        const PageModel model = report.generatePages();

        const ChamberHeader header = chamberHeader(model);
        EXPECT_NEAR(header.frame.height(), c.height, 0.01);
        QStringList lots;
        for (const auto& lot : header.lots)
            lots << lot.text;
        const QStringList expected = c.eightLots
                                         ? QStringList{"7", "8", "11", "12", "13", "14", "15", "16"}
                                         : QStringList{"7", "8"};
        EXPECT_EQ(lots, expected);
        // The first line of lots sits where the list was designed (9.842 mm + 0.5 mm into the
        // header), a second line one row (4.763 mm) below it.
        ASSERT_FALSE(header.lots.isEmpty());
        EXPECT_NEAR(header.lots.first().rect.top() - header.frame.top(), 9.842 + 0.5, 0.01);
        EXPECT_NEAR(header.lots.last().rect.top() - header.lots.first().rect.top(),
                    c.eightLots ? 4.763 : 0.0, 0.01);
        // The grid's column header follows the header directly.
        double gridTop = 1000;
        for (const auto& found : model.texts())
            if (found.page == 0 && found.text == "Habilitação" && found.rect.top() > 60)
                gridTop = std::min(gridTop, found.rect.top());
        EXPECT_GT(gridTop, header.frame.bottom());
        EXPECT_LT(gridTop, header.frame.bottom() + 7.144);
    }
}

TEST_F(RegistroPH, EveryRunAsksTheDatabaseAgainAndASecondPassPrintsTheFirstPassRows) {
    PhRegisterRequest p = request();
    p.signaturesOnLastPageOnly = true;
    const PageModel twoPasses = run(p);
    ASSERT_EQ(twoPasses.pageCount(), 4);
    EXPECT_EQ(pageTexts(twoPasses, 0).count("Graxaria - contusão generalizada"), 2 + 1);
    // Both passes print every chamber header: key 8 holds each opening twice.
    EXPECT_EQ(key(8), (std::vector<double>{10, 10, 11, 11, 12, 12}));
    const QStringList destinations = keyTexts(5);
    EXPECT_EQ(destinations, (QStringList{"CHN", "EU", "MI"}))
        << "each destination of the eight halves once";
    // Key 6 holds each anomaly code once with the number of times it was listed ("12, 15, 12").
    db::Query codes(plant.connection(),
                    {QStringLiteral("SELECT CARACTER, NUMERO FROM KAVRO.CLAUSULA_IN "
                                    "WHERE CHAVE = 6 ORDER BY CARACTER")});
    QStringList counted;
    for (const db::Row& row : codes.open().rows)
        counted << row.at(0).toString() + "x" + QString::number(row.at(1).toDouble());
    EXPECT_EQ(counted, (QStringList{"12x2", "15x1"}));

    // A run as the preview makes it (the engine on the definition, without a new request) asks
    // the database again: its rows and its totals both show a typing changed since; keys 5 and
    // 8 are written again.
    plant.executeRaw("UPDATE TIPIFICACAO_GADO SET MOTIVO_DESCLASSIFICACAO = 'Motivo revisto' "
                     "WHERE ID_TIPIFICACAO_GADO = 2");
    session::clearInList(plant.connection(), 5);
    const PageModel again = reportengine::generatePages(relatorio.definition());
    const QStringList first = pageTexts(again, 0);
    EXPECT_EQ(first.count("Graxaria - contusão generalizada"), 0);
    EXPECT_EQ(first.count("Motivo revisto"), 2 + 1) << "the run's rows and totals";
    EXPECT_EQ(keyTexts(5), destinations);
    EXPECT_EQ(key(8).size(), 12u);
}

TEST_F(RegistroPH, ADatabaseErrorEndsTheRunAndTheNextRequestWorks) {
    ASSERT_TRUE(relatorio.prepare(request()));
    plant.executeRaw("ALTER TABLE MOTIVO_DESCLASSIFICACAO RENAME TO MOTIVO_FORA");
    EXPECT_THROW(relatorio.generatePages(), db::DbError);
    plant.executeRaw("ALTER TABLE MOTIVO_FORA RENAME TO MOTIVO_DESCLASSIFICACAO");
    EXPECT_EQ(run(request()).pageCount(), 4);
}

TEST_F(RegistroPH, ALongConformityTextWrapsInItsCellAndTheWholeRowGrows) {
    // The rendering typing of carcass 101 gets a text that needs two lines in its cell.
    plant.executeRaw("UPDATE TIPIFICACAO_GADO SET MOTIVO_DESCLASSIFICACAO = 'Graxaria - contusão "
                     "generalizada com hematomas extensos no traseiro e no dianteiro, condenada' "
                     "WHERE ID_TIPIFICACAO_GADO = 2");
    const PageModel model = run(request());
    constexpr double row = 3.704;
    constexpr double gridLeft = 6.35;
    double totalsTop = 1000;
    for (const auto& found : model.texts())
        if (found.page == 0 && found.text == "Total de Meias Carcaças")
            totalsTop = std::min(totalsTop, found.rect.top());
    // Each row's "Conforme Para" fill and the grid's left border beside it.
    std::vector<QRectF> conforme;
    std::vector<QLineF> left;
    for (const auto& item : model.page(0).items) {
        if (const auto* rect = std::get_if<reportengine::RectShape>(&item)) {
            if (rect->pen.widthMm == 0 && rect->fill == qRgb(255, 255, 255))
                conforme.push_back(rect->rect);
        } else if (const auto* line = std::get_if<reportengine::LineShape>(&item)) {
            const QLineF& l = line->line;
            // Below the chamber header (whose frame starts at the top of the page's body).
            if (std::abs(l.x1() - gridLeft) < 0.01 && std::abs(l.x2() - gridLeft) < 0.01 &&
                l.y1() > 53.975 + 0.01 && l.y1() < totalsTop)
                left.push_back(l);
        }
    }
    // Opening 10 prints four rows: sides A and B of carcasses 100 and 101 (the long text).
    ASSERT_EQ(conforme.size(), 4u);
    ASSERT_EQ(left.size(), 4u);
    int tall = 0;
    for (std::size_t i = 0; i < conforme.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        // The fill starts half a pen below the row's top, under the border of the row above.
        const double height = conforme[i].height() + reportengine::kDefaultPenWidthMm / 2;
        EXPECT_NEAR(std::abs(left[i].dy()), height, 0.01) << "every cell reaches the bottom";
        if (height > row + 1)
            ++tall;
        else
            EXPECT_NEAR(height, row, 0.01);
    }
    EXPECT_EQ(tall, 2) << "the two sides of carcass 101";
}

// Every page's texts, page by page, to compare two runs.
std::vector<QStringList> allTexts(const PageModel& model) {
    std::vector<QStringList> pages(std::size_t(model.pageCount()));
    for (const auto& found : model.texts())
        pages[std::size_t(found.page)] << found.text;
    return pages;
}

TEST_F(RegistroPH, AFailingQueryInAnyHandlerEndsTheRunWithItsMessageAndLeavesTheInstanceUsable) {
    // Each table is read first by a different handler: the lots of the first chamber header, the
    // totals after the first opening's items, the destination keys at the first chamber footer,
    // the reasons on the summary page.
    struct Case {
        const char* table;
        bool twoPasses;
    };
    const Case cases[] = {
        {"DESTINO_ABATE", false},
        {"TIPIFICACAO_GADO", false},
        {"LINHA_PRODUCAO", true},
        {"MOTIVO_DESCLASSIFICACAO", true},
    };
    PhRegisterRequest comum = request();
    comum.situation = 1;
    PhRegisterReport fresh(plant.connection());
    ASSERT_TRUE(fresh.prepare(comum));
    const std::vector<QStringList> expected = allTexts(fresh.generatePages());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        PhRegisterRequest p = request();
        p.signaturesOnLastPageOnly = c.twoPasses;
        ASSERT_TRUE(relatorio.prepare(p));
        plant.executeRaw(
            QStringLiteral("ALTER TABLE %1 RENAME TO FORA").arg(c.table).toUtf8().constData());
        try {
            relatorio.generatePages();
            ADD_FAILURE() << "the run ended without an error";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), "ORA-00942: table or view does not exist");
        }
        plant.executeRaw(
            QStringLiteral("ALTER TABLE FORA RENAME TO %1").arg(c.table).toUtf8().constData());
        // The next request, with other values, prints what a new instance prints.
        ASSERT_TRUE(relatorio.prepare(comum));
        EXPECT_EQ(allTexts(relatorio.generatePages()), expected);
    }
}

TEST_F(RegistroPH, ALockedDatabaseEndsTheRunAndTheNextRequestWorks) {
    ASSERT_TRUE(relatorio.prepare(request()));
    {
        // Another session holds the database while the pages are produced.
        const plantdb::PlantDatabase other =
            plantdb::PlantDatabase::open(plant.path().toStdString());
        other.execute("BEGIN EXCLUSIVE");
        try {
            relatorio.generatePages();
            ADD_FAILURE() << "the run ended without an error";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains("ORA-00054")) << e.what();
        }
        other.execute("COMMIT");
    }
    EXPECT_EQ(run(request()).pageCount(), 4);
}

TEST_F(RegistroPH, ThePdfCarriesTheReportsText) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    const PageModel model = run(request());
    r10::test::TempDir dir;
    const QString pdf = dir.file("r10.pdf");
    reportengine::writePdf(model, pdf, model.title());
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    if (!text.waitForFinished(20000) || text.exitCode() != 0)
        GTEST_SKIP() << "pdftotext is not available";
    const QString all = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_EQ(all.count("Registro de pH em Meias Carcaças"), 4);
    EXPECT_TRUE(all.contains("01 - Resfriamento 01"));
    EXPECT_TRUE(all.contains("Motivo Desclassificações"));
    EXPECT_TRUE(all.contains("Página 4 de 4"));

    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(20000) && info.exitCode() == 0);
    const QString metadata = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(metadata.contains(
        QRegularExpression("Title:\\s+R10 - Registro de pH em Meias Carcaças\\n")))
        << qPrintable(metadata);
    EXPECT_TRUE(metadata.contains(
        QRegularExpression("Subject:\\s+Linha Produção: ABATE - Data do Abate: 14/12/2026\\n")))
        << qPrintable(metadata);
    EXPECT_TRUE(metadata.contains(
        QRegularExpression("Creator:\\s+R10 pH register module \\(libr10ph\\)\\n")))
        << qPrintable(metadata);

    // The file's structure, its streams and the added document information pass a checker.
    QProcess check;
    check.start("qpdf", {"--check", pdf});
    ASSERT_TRUE(check.waitForFinished(20000)) << "qpdf (scripts/install-deps.sh) did not run";
    const QString checked = QString::fromUtf8(check.readAllStandardOutput());
    EXPECT_EQ(check.exitCode(), 0) << qPrintable(checked);
    EXPECT_TRUE(checked.contains("No syntax or stream encoding errors found"))
        << qPrintable(checked);
}

// The PDF's bookmarks, one per opening and one for the summary, lead to the first page that
// prints them, in the file written whole and in the one written while the pages are made (as
// `r10 report` does). Opening 12 runs over four pages, so the summary is not simply the page
// after the last header.
TEST_F(RegistroPH, ThePdfOutlineLeadsToEveryOpeningAndTheSummary) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    plant.executeRaw(kLongChamberRows);
    r10::test::TempDir dir;
    const QString whole = dir.file("whole.pdf");
    const PageModel model = run(request());
    reportengine::writePdf(model, whole, model.title());
    const QString streamed = dir.file("streamed.pdf");
    ASSERT_TRUE(relatorio.prepare(request()));
    reportengine::writePdfWhileGenerating(
        streamed, {}, [&](const auto& options) { return relatorio.generatePages(options); });

    const QStringList expectedTitles = {"01 - Resfriamento 01 - Fechamento: 14/12/2026 14:35:00",
                                        "01 - Resfriamento 01 - Fechamento: 14/12/2026 18:00:00",
                                        "02 - Resfriamento 02 - Fechamento: 14/12/2026 16:48:00",
                                        "Total Geral"};
    for (const QString& pdf : {whole, streamed}) {
        SCOPED_TRACE(pdf.toStdString());
        const QStringList pages = r10::test::PdfText(pdf).split(u'\f');
        QProcess mutool;
        mutool.start("mutool", {"show", pdf, "outline"});
        ASSERT_TRUE(mutool.waitForFinished(20000) && mutool.exitCode() == 0)
            << "mutool (scripts/install-deps.sh) did not run";
        const QStringList lines =
            QString::fromUtf8(mutool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), expectedTitles.size()) << lines.join(u'\n').toStdString();
        static const QRegularExpression entry("^\\|\\t\"(.*)\"\\t#page=(\\d+)&");
        for (int i = 0; i < lines.size(); ++i) {
            const auto match = entry.match(lines[i]);
            ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
            EXPECT_EQ(match.captured(1).toStdString(), expectedTitles[i].toStdString());
            // The first page that prints the opening's chamber and closing time, or the summary.
            const QStringList parts = expectedTitles[i].split(" - Fechamento: ");
            const QRegularExpression printed(
                parts.size() == 1
                    ? QRegularExpression::escape(parts[0])
                    : "Câmara:\\s+" + QRegularExpression::escape(parts[0]) +
                          "\\s[\\s\\S]*Fechamento:\\s+" + QRegularExpression::escape(parts[1]));
            const auto printsIt = [&](const QString& page) { return page.contains(printed); };
            const auto first = std::find_if(pages.begin(), pages.end(), printsIt);
            ASSERT_NE(first, pages.end()) << expectedTitles[i].toStdString();
            EXPECT_EQ(match.captured(2).toInt(), int(first - pages.begin()) + 1)
                << expectedTitles[i].toStdString();
        }
    }
}

} // namespace
} // namespace r10::reports::test
