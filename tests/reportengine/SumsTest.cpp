/*
 * Checks what Calc components add up and when they start again, and where a summary band lands on
 * the page. The sums run over a small pipeline of keyed amounts, and each Calc is placed at its
 * own left edge so that its printed values can be read back as a column. A sum can restart with a
 * group, run through the whole report, or belong to a subreport that prints once per master row.
 */
#include "Fixtures.h"
#include "ModelQueries.h"

#include "reportengine/Generator.h"
#include "reportengine/ReportError.h"
#include "reportengine/SubReport.h"

#include <gtest/gtest.h>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

// Key a adds up to 1.10 + 2.20 = 3.30 with a null beside it, and key b to 3.30 held as text plus
// the integer 4 = 7.30, so the total is 10.60. Rows of one key stay together, because the group
// test expects one footer per key.
std::unique_ptr<MemoryPipeline> amounts() {
    return std::make_unique<MemoryPipeline>(
        "amounts", QStringList{"KEY", "VALUE"},
        std::vector<MemoryPipeline::Row>{
            {"a", 1.10}, {"a", 2.20}, {"a", QVariant()}, {"b", QString("3.30")}, {"b", 4}});
}

// A sum of VALUE printed at `left` mm, so each sum is found by its column.
Calc& addSum(Band& band, const QString& name, double left) {
    auto& calc = band.add<Calc>(name, QRectF(left, 0, 40, 4));
    calc.setField("VALUE");
    // The pattern is written with a point for decimals, while the expected texts have a comma: 3.3
    // prints as 3,30.
    calc.setDisplayFormat("#,0.00;-#,0.00");
    return calc;
}

// Gathers the texts of all pages whose left edge is exactly `left`, in model order, so successive
// values of one sum follow each other.
QStringList column(const PageModel& model, double left) {
    QStringList out;
    for (const auto& t : textsOn(model)) {
        if (t.rect.left() == left)
            out << t.text;
    }
    return out;
}

TEST(Sums, AddTheRowsOfTheirReportPerGroupOrRunning) {
    auto rows = amounts();
    Report report("report");
    usePlainPage(report, 200);
    report.setPipeline(rows.get());
    Group& group = report.addGroup("byKey", "KEY");
    report.addBand(BandKind::Detail, "detail", 4);
    Band& footer = group.setFooter("groupFooter", 4);
    addSum(footer, "groupSum", 0).setResetGroup(&group);
    // With no reset group this sum carries on over the group break: 3.30 after key a, then 3.30 +
    // 7.30 = 10.60 after key b.
    addSum(footer, "runningSum", 50);
    addSum(report.addBand(BandKind::Summary, "summary", 4), "total", 100);
    const PageModel model = generatePages(report);
    // Nulls add nothing; numbers held as text count; integers and decimals mix exactly.
    EXPECT_EQ(column(model, 0), QStringList({"3,30", "7,30"}));
    EXPECT_EQ(column(model, 50), QStringList({"3,30", "10,60"}));
    EXPECT_EQ(column(model, 100), QStringList({"10,60"}));
}

TEST(Sums, ASubReportsSumRestartsEveryTimeItPrints) {
    auto master = std::make_unique<MemoryPipeline>("master", QStringList{"KEY"},
                                                   std::vector<MemoryPipeline::Row>{{"a"}, {"b"}});
    auto rows = amounts();
    // Ties the amounts to the master row by KEY, so the subreport reads three rows for a and two
    // for b.
    rows->setMaster(master.get(), "KEY", "KEY");
    Report report("report");
    usePlainPage(report, 200);
    report.setPipeline(master.get());
    Band& detail = report.addBand(BandKind::Detail, "detail", 4);
    // For key a the subreport needs 3 * 2 + 4 = 10 mm, more than the 4 mm of this band.
    detail.setDynamicHeight(true);
    auto& sub = detail.add<SubReport>("items", QRectF(0, 0, 100, 4));
    sub.report().setPipeline(rows.get());
    sub.report().addBand(BandKind::Detail, "itemRow", 2);
    Calc& sum = addSum(sub.report().addBand(BandKind::Summary, "itemSummary", 4), "itemSum", 0);
    sum.setBlankWhenZero(true);
    const PageModel model = generatePages(report);
    // The second value is 7,30 and not 10,60: the sum starts from zero at each printing of the
    // subreport, though no reset group is set.
    EXPECT_EQ(column(model, 0), QStringList({"3,30", "7,30"}));
}

// Text is accepted as a number only if it reads as one. The error must name the component, the
// field and the offending value.
TEST(Sums, AValueThatIsNotANumberIsReported) {
    auto rows = std::make_unique<MemoryPipeline>("amounts", QStringList{"VALUE"},
                                                 std::vector<MemoryPipeline::Row>{{"abc"}});
    Report report("report");
    report.setPipeline(rows.get());
    report.addBand(BandKind::Detail, "detail", 4);
    addSum(report.addBand(BandKind::Summary, "summary", 4), "total", 0);
    try {
        generatePages(report);
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains("total"));
        EXPECT_TRUE(e.message().contains("VALUE"));
        EXPECT_TRUE(e.message().contains("abc"));
    }
}

TEST(Summary, StartsOnANewPageOnlyWhenAskedAndOnlyAfterContent) {
    for (bool newPage : {false, true}) {
        for (int rowCount : {0, 3}) {
            auto rows = numberedRows(rowCount);
            Report report("report");
            usePlainPage(report, 100);
            report.setPipeline(rows.get());
            addField(report.addBand(BandKind::Detail, "detail", 10), "value", "N");
            Band& summary = report.addBand(BandKind::Summary, "summary", 10);
            summary.setNewPage(newPage);
            addLabel(summary, "end", "End");
            const PageModel model = generatePages(report);
            // Only a requested new page after printed rows moves the summary to page index 1. With
            // no rows it stays on the first page, so no blank page comes before it.
            const bool ownPage = newPage && rowCount > 0;
            SCOPED_TRACE(testing::Message() << "new page " << newPage << ", rows " << rowCount);
            EXPECT_EQ(model.pageCount(), ownPage ? 2 : 1);
            EXPECT_EQ(findText(model, "End")->page, ownPage ? 1 : 0);
            // On its own page the summary starts at the top. Otherwise it follows the rows of 10
            // mm: at 30 after three of them, at 0 after none.
            EXPECT_DOUBLE_EQ(findText(model, "End")->rect.top(), ownPage ? 0 : 10 * rowCount);
        }
    }
}

} // namespace
