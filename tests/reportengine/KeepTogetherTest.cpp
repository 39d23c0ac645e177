/*
 * Checks how a sub-report in a summary band breaks over pages with and without keep-together. One
 * fixture builds a report whose row count sets where the sub-report starts and whose item count
 * sets its height; each test then generates the pages and looks up texts to see on which page, and
 * how far down, they landed.
 */
#include "Fixtures.h"
#include "ModelQueries.h"

#include "reportengine/Generator.h"
#include "reportengine/SubReport.h"

#include <gtest/gtest.h>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

// Detail rows of 10 mm on a 100 mm page, then a summary holding a sub-report with a 10 mm title
// "Totals" and `items` rows of 10 mm.
struct TotalsReport {
    // The report gets plain pointers to both pipelines, so they are declared before it: members
    // are destroyed in reverse order, and the report goes first.
    std::unique_ptr<MemoryPipeline> rows;
    std::unique_ptr<MemoryPipeline> items;
    Report report{"report"};
    SubReport* totals = nullptr;

    TotalsReport(int rowCount, int itemCount)
        : rows(numberedRows(rowCount)), items(numberedRows(itemCount, 1000, "items")) {
        usePlainPage(report, 100);
        report.setPipeline(rows.get());
        addField(report.addBand(BandKind::Detail, "detail", 10), "value", "N");
        Band& summary = report.addBand(BandKind::Summary, "summary", 0);
        // The band is declared with height 0 and has to grow with the sub-report it holds.
        summary.setDynamicHeight(true);
        totals = &summary.add<SubReport>("totals", QRectF(0, 0, 100, 0));
        ChildReport& child = totals->report();
        child.setPipeline(items.get());
        addLabel(child.addBand(BandKind::Title, "totalsTitle", 10), "title", "Totals");
        // The prefix tells sub-report rows from the outer rows, which print the same "r1", "r2"
        // and so on.
        addField(child.addBand(BandKind::Detail, "totalsRow", 10), "item", "N")
            .setOnPrint([](DataText& t) { t.setText("item " + t.text()); });
    }
};

TEST(KeepTogether, MovesToTheNextPageWhenItDoesNotFitOnANonEmptyPage) {
    TotalsReport t(6, 5); // 60 mm of rows, 60 mm of sub-report
    t.totals->setKeepTogether(true);
    const PageModel model = generatePages(t.report);
    ASSERT_EQ(model.pageCount(), 2);
    EXPECT_EQ(pagesWith(model, "r6"), std::vector<int>{0});
    EXPECT_EQ(findText(model, "Totals")->page, 1);
    EXPECT_DOUBLE_EQ(findText(model, "Totals")->rect.top(), 0);
    EXPECT_EQ(findText(model, "item r5")->page, 1);
}

TEST(KeepTogether, WithoutItTheSubReportSplits) {
    // The title takes 60 to 70 mm and three items reach 100, so the fourth opens the next page.
    TotalsReport t(6, 5);
    const PageModel model = generatePages(t.report);
    EXPECT_EQ(findText(model, "Totals")->page, 0);
    EXPECT_DOUBLE_EQ(findText(model, "Totals")->rect.top(), 60);
    EXPECT_EQ(findText(model, "item r3")->page, 0);
    EXPECT_EQ(findText(model, "item r4")->page, 1);
}

TEST(KeepTogether, StaysWhenItFitsTheRestOfThePage) {
    // 60 + 10 + 30 mm fills the page exactly; a fit with nothing to spare must still count as
    // fitting.
    TotalsReport t(6, 3);
    t.totals->setKeepTogether(true);
    const PageModel model = generatePages(t.report);
    ASSERT_EQ(model.pageCount(), 1);
    EXPECT_DOUBLE_EQ(findText(model, "item r3")->rect.top(), 90);
}

TEST(KeepTogether, ASubReportTallerThanAPageSplitsWhereItIs) {
    // The sub-report is 130 mm high and no page could hold it whole, so it starts at 60 mm as if
    // the flag were off; items 4 to 12 take 90 mm of the second page.
    TotalsReport t(6, 12);
    t.totals->setKeepTogether(true);
    const PageModel model = generatePages(t.report);
    EXPECT_EQ(findText(model, "Totals")->page, 0);
    EXPECT_EQ(findText(model, "item r12")->page, 1);
}

} // namespace
