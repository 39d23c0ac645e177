/*
 * Generates a small three-page report and reads page numbers, page counts and print dates back
 * from the finished page model. PagedReport builds the report and keeps pointers to its footer
 * items; a test changes those or attaches handlers, calls generatePages, then searches the model
 * for texts and lines. Handlers and progress callbacks write into local lists during the run,
 * which are compared once it has ended. Page indexes in the model start at 0, while the numbers
 * printed and those given by Report start at 1.
 */
#include "Fixtures.h"
#include "ModelQueries.h"

#include "reportengine/Generator.h"
#include "reportengine/Graphics.h"
#include "reportengine/Region.h"
#include "reportengine/TextMeasurer.h"

#include <gtest/gtest.h>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

// 25 rows of 10 mm on 100 mm pages with a 10 mm footer: 9 rows a page, 3 pages. The footer holds
// the page description, right-aligned, and a signature region (line and caption) shown only where
// a handler says so.
struct PagedReport {
    // Declared before the report, which is given the bare pointer: members are destroyed in
    // reverse order, so the rows outlive the report that reads them.
    std::unique_ptr<MemoryPipeline> rows = numberedRows(25);
    Report report{"report"};
    // These three point at items the report hands back by reference; a test may use them as long
    // as the report lives.
    Band* footer = nullptr;
    SystemVariable* pages = nullptr;
    Region* signature = nullptr;

    PagedReport() {
        usePlainPage(report, 100);
        report.setPipeline(rows.get());
        addField(report.addBand(BandKind::Detail, "detail", 10), "value", "N");
        footer = &report.addBand(BandKind::PageFooter, "footer", 10);
        pages = &footer->add<SystemVariable>("pageDesc", QRectF(100, 0, 100, 5));
        pages->setVariable(SystemVariableKind::PageNofM);
        pages->setAlignment(HAlign::Right);
        signature = &footer->add<Region>("signature", QRectF(0, 4, 60, 6));
        signature->add<Line>("signatureLine", QRectF(0, 5, 60, 0));
        auto& caption = signature->add<Label>("signatureCaption", QRectF(0, 5.5, 60, 4));
        caption.setCaption("Garantia de Qualidade");
    }
};

void expectPageNofMOnEveryPage(const PageModel& model) {
    ASSERT_EQ(model.pageCount(), 3);
    TextMeasurer measurer;
    const FontMetricsMm& metrics = measurer.metrics(Font{});
    for (int p = 0; p < 3; ++p) {
        const QString text = QString("Page %1 of 3").arg(p + 1);
        const auto found = findAll(model, text);
        ASSERT_EQ(found.size(), 1u) << qPrintable(text);
        EXPECT_EQ(found[0].page, p);
        // The footer's top: 100 mm of page less 10 mm of footer.
        EXPECT_DOUBLE_EQ(found[0].rect.top(), 90);
        // Measured for its own text, so that it ends at the right edge when drawn.
        EXPECT_NEAR(found[0].run->widthMm, metrics.width(text), 1e-4);
        EXPECT_EQ(found[0].run->align, HAlign::Right);
    }
}

TEST(PageNumbers, PageNofMIsRightOnEveryPageInTwoPassMode) {
    PagedReport r;
    r.report.setPassMode(PassMode::TwoPass);
    expectPageNofMOnEveryPage(generatePages(r.report));
}

TEST(PageNumbers, OnePassFillsThePageCountInAtTheEnd) {
    PagedReport r;
    // The pass mode is left at its default. Page 1 is laid out before the total is known, yet must
    // end up as in two passes, its width measured for the final text.
    expectPageNofMOnEveryPage(generatePages(r.report));
}

TEST(PageNumbers, PageNumberAndPageCountAlone) {
    PagedReport r;
    r.pages->setVariable(SystemVariableKind::PageNumber);
    auto& count = r.footer->add<SystemVariable>("pageCount", QRectF(0, 0, 20, 5));
    count.setVariable(SystemVariableKind::PageCount);
    const PageModel model = generatePages(r.report);
    EXPECT_EQ(pagesWith(model, "2"), std::vector<int>{1});
    EXPECT_EQ(pagesWith(model, "3"), (std::vector<int>{0, 1, 2}));
}

struct Seen {
    int pass;
    int page;
    int count;
    bool last;
    friend bool operator==(const Seen&, const Seen&) = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{pass " << s.pass << ", page " << s.page << ", count " << s.count
               << (s.last ? ", last}" : "}");
}

// What the register's footer does: signatures on the last page only, decided in the second pass.
TEST(PageNumbers, HandlersSeeThePageCountAndTheLastPageInTheSecondPass) {
    PagedReport r;
    r.report.setPassMode(PassMode::TwoPass);
    std::vector<Seen> footers;
    r.footer->setOnBeforePrint([&](Band&) {
        const Report& rep = r.report;
        footers.push_back({rep.pass(), rep.pageNumber(), rep.pageCount(), rep.isLastPage()});
        // Both outcomes are assigned: the region is hidden through pass 1 and on pages 1 and 2 of
        // pass 2, and shown on page 3.
        r.signature->setVisible(rep.pass() == 2 && rep.isLastPage());
    });
    std::vector<bool> lastSeenByDetails;
    r.report.band(BandKind::Detail)->setOnBeforePrint([&](Band&) {
        lastSeenByDetails.push_back(r.report.isLastPage());
    });
    const PageModel model = generatePages(r.report);

    // In pass 1 the count is still 0, but the third footer already sees the last page because the
    // rows have run out by then. Pass 2 starts with the count of 3.
    const std::vector<Seen> expected = {{1, 1, 0, false}, {1, 2, 0, false}, {1, 3, 0, true},
                                        {2, 1, 3, false}, {2, 2, 3, false}, {2, 3, 3, true}};
    EXPECT_EQ(footers, expected);
    // The whole region, line and caption, on the last page only.
    EXPECT_EQ(pagesWith(model, "Garantia de Qualidade"), std::vector<int>{2});
    EXPECT_TRUE(linesOn(model, 0).empty());
    EXPECT_EQ(linesOn(model, 2).size(), 1u);
    // Bands before the footer know the last page only once the count is known. A band's handler
    // runs before the band is placed: row 19 is asked on page 2, then moves to page 3.
    ASSERT_EQ(lastSeenByDetails.size(), 50u);
    // Row 25 of pass 1 stands on the last page but is told no, the count being unknown; the next
    // two are rows 19 and 20 of pass 2.
    EXPECT_FALSE(lastSeenByDetails[24]);
    EXPECT_FALSE(lastSeenByDetails[25 + 18]);
    EXPECT_TRUE(lastSeenByDetails[25 + 19]);
    // State that belongs to the run is cleared when it ends.
    EXPECT_FALSE(r.report.isGenerating());
    EXPECT_EQ(r.report.pageNumber(), 0);
}

TEST(PageNumbers, ProgressIsReportedForEveryPageOfEveryPass) {
    PagedReport r;
    r.report.setPassMode(PassMode::TwoPass);
    QStringList status;
    GenerateOptions options;
    options.onProgress = [&](const GenerationProgress& p) { status << progressText(r.report, p); };
    generatePages(r.report, options);
    EXPECT_EQ(status, QStringList({"Counting page 1", "Counting page 2", "Counting page 3",
                                   "Generating page 1", "Generating page 2", "Generating page 3"}));

    // The callback in options appends to this same list, so it is emptied before the second run.
    status.clear();
    r.report.setProgressTexts({"Calculando página %1", "Gerando página %1"});
    generatePages(r.report, options);
    EXPECT_EQ(status,
              QStringList({"Calculando página 1", "Calculando página 2", "Calculando página 3",
                           "Gerando página 1", "Gerando página 2", "Gerando página 3"}));
}

TEST(SystemVariables, PrintDateIsTheStartOfTheRunOnEveryPage) {
    PagedReport r;
    // Fixes the clock, with a day, month and minute that differ, so that swapped parts would show.
    r.report.setPrintDateTime(QDateTime(QDate(2024, 3, 4), QTime(6, 7, 8)));
    auto& date = r.footer->add<SystemVariable>("printDate", QRectF(60, 0, 30, 5));
    date.setVariable(SystemVariableKind::PrintDate);
    auto& stamp = r.footer->add<SystemVariable>("printStamp", QRectF(60, 5, 40, 5));
    stamp.setVariable(SystemVariableKind::PrintDateTime);
    auto& custom = r.footer->add<SystemVariable>("printCustom", QRectF(120, 5, 40, 5));
    custom.setVariable(SystemVariableKind::PrintDate);
    // Here mm is the month: the result has 03, not the 07 of the minutes.
    custom.setDisplayFormat("yyyy-mm-dd");
    const PageModel model = generatePages(r.report);
    EXPECT_EQ(pagesWith(model, "04/03/2024"), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(pagesWith(model, "04/03/2024 06:07:08"), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(pagesWith(model, "2024-03-04"), (std::vector<int>{0, 1, 2}));
}

} // namespace
