/*
 * Checks where the rows of a multi-column sub-report land on the page, by generating a page model
 * and comparing exact millimetre positions. The fixture builds a one-row master report around the
 * grid; each test picks the number of items, generates the pages and looks texts up in the result.
 * Expected positions are sums of the page header, the column header, the row height and the column
 * offsets.
 */
#include "Fixtures.h"
#include "ModelQueries.h"

#include "reportengine/Generator.h"
#include "reportengine/SubReport.h"

#include <gtest/gtest.h>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

// A master row whose detail band holds a two-column grid of `items` rows (10 mm each) under a
// 10 mm column header "Head", on pages with a 20 mm page header: 70 mm of body, 6 rows a column.
struct GridReport {
    // One master row prints the detail band, and so the grid, exactly once. The report is given
    // raw pointers to both pipelines, which are declared before it and therefore destroyed after
    // it.
    std::unique_ptr<MemoryPipeline> master = numberedRows(1, 1, "master");
    std::unique_ptr<MemoryPipeline> items;
    Report report{"report"};
    SubReport* grid = nullptr;

    explicit GridReport(int itemCount) : items(numberedRows(itemCount, 1000, "items")) {
        usePlainPage(report, 90);
        report.setPipeline(master.get());
        addLabel(report.addBand(BandKind::PageHeader, "pageHeader", 20), "top", "Top");
        // The designed height is only 1 mm, so the band must be dynamic to grow with its grid.
        Band& detail = report.addBand(BandKind::Detail, "detail", 1);
        detail.setDynamicHeight(true);
        grid = &detail.add<SubReport>("grid", QRectF(10, 0, 180, 1));
        ChildReport& child = grid->report();
        child.setPipeline(items.get());
        // Offsets count from the sub-report's left edge at 10 mm, so the columns start at 10 and
        // 100 mm.
        child.setColumns({0, 90});
        addLabel(child.addBand(BandKind::ColumnHeader, "gridHeader", 10), "head", "Head");
        addField(child.addBand(BandKind::Detail, "gridRow", 10), "item", "N");
    }
};

TEST(Columns, FillFirstColumnThenSecondThenNextPageUnderRepeatedHeaders) {
    GridReport g(15);
    const PageModel model = generatePages(g.report);
    ASSERT_EQ(model.pageCount(), 2);
    for (int i = 1; i <= 15; ++i) {
        const auto found = findText(model, QString("r%1").arg(i));
        ASSERT_TRUE(found) << i;
        const int index = i - 1;
        const int page = index / 12;
        const int column = (index % 12) / 6;
        const int line = index % 6;
        EXPECT_EQ(found->page, page) << i;
        EXPECT_DOUBLE_EQ(found->rect.left(), 10 + 90 * column) << i;
        EXPECT_DOUBLE_EQ(found->rect.top(), 20 + 10 + 10 * line) << i;
    }
    // The header heads every column used: two on the first page, one on the second.
    const auto heads = findAll(model, "Head");
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(heads[0].page, 0);
    EXPECT_DOUBLE_EQ(heads[0].rect.left(), 10);
    EXPECT_EQ(heads[1].page, 0);
    EXPECT_DOUBLE_EQ(heads[1].rect.left(), 100);
    EXPECT_EQ(heads[2].page, 1);
    EXPECT_DOUBLE_EQ(heads[2].rect.top(), 20);
}

TEST(Columns, ASecondColumnIsOnlyStartedWhenTheFirstIsFull) {
    GridReport g(4);
    const PageModel model = generatePages(g.report);
    ASSERT_EQ(model.pageCount(), 1);
    EXPECT_EQ(findAll(model, "Head").size(), 1u);
    EXPECT_DOUBLE_EQ(findText(model, "r4")->rect.left(), 10);
}

TEST(Columns, AcrossColumnsFillEachLineFirst) {
    GridReport g(9);
    // Seven columns make r7 the last cell of the first line, at 10 + 120 = 130 mm, and r8 the
    // first of the second.
    g.grid->report().setColumns({0, 20, 40, 60, 80, 100, 120}, ColumnFill::LeftToRight);
    const PageModel model = generatePages(g.report);
    const auto r7 = findText(model, "r7");
    const auto r8 = findText(model, "r8");
    ASSERT_TRUE(r7 && r8);
    EXPECT_DOUBLE_EQ(r7->rect.left(), 10 + 120);
    EXPECT_DOUBLE_EQ(r7->rect.top(), 30);
    EXPECT_DOUBLE_EQ(r8->rect.left(), 10);
    EXPECT_DOUBLE_EQ(r8->rect.top(), 40);
}

} // namespace
