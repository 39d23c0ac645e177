/*
 * Exercises bands whose height follows their content: wrapped texts, regions, stretched shapes,
 * shifted components and sub-reports. The tests generate a page model and compare the rectangles,
 * lines and text runs in it. Most expected positions are derived from other measured positions,
 * since the height of wrapped text depends on the font. A static band and a height set by a
 * handler serve as the contrasting cases.
 */
#include "Fixtures.h"
#include "ModelQueries.h"

#include "reportengine/Generator.h"
#include "reportengine/Graphics.h"
#include "reportengine/Region.h"
#include "reportengine/SubReport.h"

#include <gtest/gtest.h>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

// Long enough to wrap into at least three lines in a 30 mm cell. Words are separated by single
// spaces, so joining the printed lines with spaces must restore it exactly.
const QString kLong = "Reprovado para exportação, mercado interno com restrições de uso";

// A grid row of framed cells: "code" in a plain framed cell, "status" word-wrapped in a region
// with a fill that stretches with it (the register's "Conforme Para" cell).
struct RowReport {
    std::unique_ptr<MemoryPipeline> rows;
    Report report{"report"};
    Band* detail = nullptr;

    explicit RowReport(std::vector<MemoryPipeline::Row> data, double pageHeight = 100) {
        rows = std::make_unique<MemoryPipeline>("rows", QStringList{"CODE", "STATUS"},
                                                std::move(data));
        usePlainPage(report, pageHeight);
        report.setPipeline(rows.get());
        // The row is 0.529 mm taller than its 3.175 mm cells.
        detail = &report.addBand(BandKind::Detail, "row", 3.704);
        detail->setDynamicHeight(true);
        // This box does not stretch, so it shows whether a cell keeps its height when its
        // neighbour grows.
        detail->add<Shape>("codeBox", QRectF(0, 0, 20, 3.175));
        auto& code = detail->add<DataText>("code", QRectF(0, 0, 20, 3.175));
        code.setField("CODE");
        code.setFont({"Arial", 6});
        auto& region = detail->add<Region>("statusRegion", QRectF(20, 0, 30, 3.175));
        // Children of a region are placed in band coordinates: the fill repeats the region's left
        // of 20 mm and does not start at 0.
        auto& fill = region.add<Shape>("statusFill", QRectF(20, 0, 30, 3.175));
        fill.setStretchWithParent(true);
        fill.setFill(Qt::red);
        auto& status = region.add<DataText>("status", QRectF(20, 0, 30, 3.175));
        status.setField("STATUS");
        status.setFont({"Arial", 6});
        status.setWordWrap(true);
    }
};

// The texts of one page in model order. A wrapped field contributes one entry per printed line.
std::vector<QString> texts(const PageModel& model, int page) {
    std::vector<QString> out;
    for (const auto& t : textsOn(model, page))
        out.push_back(t.text);
    return out;
}

TEST(DynamicHeight, AWrappedCellMakesItsRowTallerWhileOtherCellsKeepTheirHeight) {
    RowReport r({{"1", "Apto"}, {"2", kLong}, {"3", "Apto"}});
    const PageModel model = generatePages(r.report);
    const auto rects = rectsOn(model, 0);
    ASSERT_EQ(rects.size(), 6u); // code box and status fill per row
    const double lineHeight = findText(model, "Apto")->rect.height();

    // Row 2: its status fill holds every wrapped line; its code box keeps 3.175 mm.
    const RectShape& code2 = rects[2];
    // Each row draws its code box and then its status fill, so row 2 owns entries 2 and 3.
    const RectShape& fill2 = rects[3];
    std::vector<PageModel::FoundText> statusLines;
    for (const auto& t : textsOn(model, 0)) {
        // Left 20 selects the status column, and the fill's vertical span selects row 2. The small
        // tolerance keeps a first line that starts exactly at the fill's top.
        if (t.rect.left() == 20 && t.rect.top() >= fill2.rect.top() - 1e-9 &&
            t.rect.top() < fill2.rect.bottom())
            statusLines.push_back(t);
    }
    ASSERT_GE(statusLines.size(), 3u);
    QStringList words;
    for (const auto& line : statusLines) {
        EXPECT_LE(line.run->widthMm, 30 + 1e-6);
        words << line.text;
    }
    // Proves that wrapping neither lost, repeated nor reordered a word.
    EXPECT_EQ(words.join(' '), kLong);
    EXPECT_DOUBLE_EQ(code2.rect.height(), 3.175);
    EXPECT_NEAR(fill2.rect.height(), statusLines.size() * lineHeight, 1e-9);
    EXPECT_DOUBLE_EQ(rects[1].rect.height(), 3.175);

    // Row 3 starts below the grown row 2, rows 1 and 2 below their designed height.
    EXPECT_DOUBLE_EQ(rects[2].rect.top(), 3.704);
    // The grown row is as high as its fill; the 0.529 mm that was spare in the design is not added
    // below it.
    EXPECT_NEAR(rects[4].rect.top(), 3.704 + fill2.rect.height(), 1e-9);
}

TEST(DynamicHeight, ARegionIsNeverSplitAcrossPages) {
    // Nine short rows fill 33.3 mm of a 40 mm page; the long row needs about 9.5 mm.
    std::vector<MemoryPipeline::Row> data;
    for (int i = 0; i < 9; ++i)
        data.push_back({QString::number(i), "Apto"});
    data.push_back({"long", kLong});
    RowReport r(std::move(data), 40);
    const PageModel model = generatePages(r.report);
    ASSERT_EQ(model.pageCount(), 2);
    const auto secondPage = texts(model, 1);
    ASSERT_FALSE(secondPage.empty());
    // The code cell moves too, although it would fit on the first page: the whole row goes over,
    // not just its region.
    EXPECT_EQ(secondPage.front(), "long");
    // Every line of the region, and its fill, on the second page.
    QStringList words;
    for (std::size_t i = 1; i < secondPage.size(); ++i)
        words << secondPage[i];
    EXPECT_EQ(words.join(' '), kLong);
    const auto fills = rectsOn(model, 1);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_DOUBLE_EQ(fills[1].rect.top(), 0);
    // Page 1 had 40 - 33.336 = 6.664 mm left, so a fill above 6.9 mm could not have fitted there.
    EXPECT_GT(fills[1].rect.height(), 3 * 2.3);
}

TEST(DynamicHeight, StaticBandsKeepTheirHeightAndCutBelowIt) {
    RowReport r({{"1", kLong}, {"2", "Apto"}});
    r.detail->setDynamicHeight(false);
    const PageModel model = generatePages(r.report);
    EXPECT_DOUBLE_EQ(findText(model, "2")->rect.top(), 3.704);
    // Row 1's status keeps the lines that fit its 3.704 mm; the rest is not printed over row 2.
    QStringList kept;
    for (const auto& t : textsOn(model, 0)) {
        // Row 2's own status also stands at left 20 and must not be collected as part of row 1.
        if (t.text == "2")
            break;
        if (t.rect.left() == 20) {
            // A kept line may reach slightly past the band's end, but its centre may not.
            EXPECT_LE(t.rect.center().y(), 3.704);
            kept << t.text;
        }
    }
    EXPECT_FALSE(kept.isEmpty());
    // The kept lines must be the beginning of the text, with nothing skipped in between.
    EXPECT_TRUE(kLong.startsWith(kept.join(' ')));
    EXPECT_LT(kept.join(' ').size(), kLong.size());
}

TEST(DynamicHeight, ComponentsShiftBelowAGrownTextAndFramesStretchWithTheBand) {
    auto rows = std::make_unique<MemoryPipeline>("rows", QStringList{"NOTE"},
                                                 std::vector<MemoryPipeline::Row>{{kLong}});
    Report report("report");
    usePlainPage(report, 100);
    report.setPipeline(rows.get());
    Band& band = report.addBand(BandKind::Detail, "detail", 10);
    band.setDynamicHeight(true);
    auto& frame = band.add<Shape>("frame", QRectF(0, 0, 100, 10));
    frame.setStretchWithParent(true);
    auto& rule = band.add<Line>("rule", QRectF(0, 0, 100, 10));
    // The line is drawn along the bottom edge of its box, so stretching the box moves it down with
    // the band.
    rule.setEdge(LineEdge::Bottom);
    rule.setStretchWithParent(true);
    auto& note = band.add<DataText>("note", QRectF(0, 1, 20, 4));
    note.setField("NOTE");
    note.setWordWrap(true);
    Label& below = addLabel(band, "below", "Below", 6);
    // The note is designed to end at 1 + 4 = 5 mm and the label to start at 6 mm; that 1 mm gap
    // must survive the growth.
    below.setShiftRelativeTo(&note);
    const PageModel model = generatePages(report);

    const auto noteLines = findAll(model, "Below");
    ASSERT_EQ(noteLines.size(), 1u);
    double noteBottom = 0;
    for (const auto& t : textsOn(model, 0)) {
        if (t.text != "Below")
            noteBottom = std::max(noteBottom, t.rect.bottom());
    }
    // Designed 1 mm below the note's box; the note grew, so the label moved with it.
    EXPECT_NEAR(noteLines[0].rect.top(), noteBottom + 1, 1e-9);
    // The label is the lowest component and was designed to end at the band's bottom, so its new
    // bottom gives the band's new height.
    const double bandHeight = noteLines[0].rect.top() + below.height();
    EXPECT_NEAR(rectsOn(model, 0)[0].rect.bottom(), bandHeight, 1e-9);
    EXPECT_NEAR(linesOn(model, 0)[0].line.y1(), bandHeight, 1e-9);
}

TEST(DynamicHeight, BandHeightChangedAtRunTimeInInches) {
    auto rows = numberedRows(2);
    Report report("report");
    usePlainPage(report, 100);
    report.setPipeline(rows.get());
    Band& detail = report.addBand(BandKind::Detail, "detail", mmFromInches(0.8542));
    addField(detail, "value", "N");
    // The handler runs before the height is used. The second row starts at 0.5208 x 25.4 = 13.228
    // mm; with the designed height it would start at 21.697 mm.
    detail.setOnBeforePrint([](Band& b) { b.setHeightInches(0.5208); });
    const PageModel model = generatePages(report);
    EXPECT_NEAR(findText(model, "r2")->rect.top(), 13.228, 1e-3);
}

TEST(DynamicHeight, ABandGrowsWithItsSubReportAndWhatFollowsItMovesBelow) {
    auto master = numberedRows(1, 1, "master");
    auto lots = numberedRows(10, 1000, "lots");
    Report report("report");
    usePlainPage(report, 100);
    report.setPipeline(master.get());
    Band& header = report.addBand(BandKind::Title, "header", 8);
    header.setDynamicHeight(true);
    header.add<Shape>("frame", QRectF(0, 0, 100, 8)).setStretchWithParent(true);
    auto& list = header.add<SubReport>("lotList", QRectF(50, 2, 40, 5));
    list.report().setPipeline(lots.get());
    // Filled left to right, r10 opens the fourth line in the first column: top 2 + 3 x 4 = 14 mm,
    // left 50 mm.
    list.report().setColumns({0, 10, 20}, ColumnFill::LeftToRight);
    addField(list.report().addBand(BandKind::Detail, "lot", 4), "lotValue", "N");
    Label& after = addLabel(header, "after", "After", 8);
    after.setShiftRelativeTo(&list);
    addLabel(report.addBand(BandKind::Detail, "detail", 5), "row", "Row");
    const PageModel model = generatePages(report);

    // Ten lots in three columns: four lines of 4 mm from 2 mm down.
    EXPECT_DOUBLE_EQ(findText(model, "r10")->rect.top(), 14);
    EXPECT_DOUBLE_EQ(findText(model, "r10")->rect.left(), 50);
    // "After" was designed 1 mm below the list's designed bottom (7 mm).
    EXPECT_DOUBLE_EQ(findText(model, "After")->rect.top(), 18 + 1);
    // The list ends at 18 mm and the label runs from 19 to 23 mm, so the band designed at 8 mm,
    // its frame and the start of the detail must all agree on 23 mm.
    const double end = findText(model, "After")->rect.top() + 4;
    EXPECT_DOUBLE_EQ(findText(model, "Row")->rect.top(), end);
    EXPECT_DOUBLE_EQ(rectsOn(model, 0)[0].rect.height(), end);
}

} // namespace
