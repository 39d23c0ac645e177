/*
 * Drives the Placer with blocks of known height and checks on which page and at what position they
 * land. The Placer moves a PageCursor down the body, asks the RecordingSink for a new page when
 * something does not fit, and hands it the blocks to place. The sink draws nothing but keeps what
 * it was told, in call order, for the test to compare. MainFlow opens a flow and starts its rows
 * before the first placeRow; tests that place a flow directly close that one first.
 */
#include "reportengine/Placement.h"

#include <gtest/gtest.h>

#include <limits>

using namespace r10::reportengine;

namespace {

// Pages whose body runs from `top` to `bottom`; records every block placed, tagged by its text.
class RecordingSink : public PlacementSink {
public:
    struct Placed {
        QString tag;
        int page;
        double x;
        double y;
        bool cut;
    };
    struct Stretched {
        int page;
        double y;
        double height;
    };

    RecordingSink(double top, double bottom) : top_(top), bottom_(bottom) {}

    // Starts at the body's top on page 0, matching the initial page_; later pages are set up by
    // newPage.
    PageCursor firstPage() const {
        PageCursor c;
        c.y = c.bodyTop = top_;
        c.bodyBottom = bottom_;
        return c;
    }
    void newPage(PageCursor& cursor) override {
        ++page_;
        cursor.page = page_;
        cursor.y = cursor.bodyTop = top_;
        cursor.bodyBottom = bottom_;
    }
    std::size_t place(const Block& block, double x, double y, double clipBottom) override {
        // Infinity means no clipping, so any finite limit marks the block as cut.
        placed.push_back(
            {block.text, page_, x, y, clipBottom != std::numeric_limits<double>::infinity()});
        return 0;
    }
    void stretch(int page, std::size_t, const Block&, double y, double height) override {
        stretched.push_back({page, y, height});
    }

    // Gives the first match in placing order, so a repeated header is found at its first place. A
    // missing tag gives page -1, which fails an expectation instead of crashing.
    const Placed& find(const QString& tag) const {
        for (const Placed& p : placed) {
            if (p.tag == tag)
                return p;
        }
        // Static, because a reference to it is returned.
        static const Placed none{"", -1, -1, -1, false};
        return none;
    }
    int count(const QString& tag) const {
        return static_cast<int>(std::count_if(placed.begin(), placed.end(),
                                              [&](const Placed& p) { return p.tag == tag; }));
    }

    std::vector<Placed> placed;
    std::vector<Stretched> stretched;

private:
    double top_;
    double bottom_;
    int page_ = 0;
};

BandOutput band(const QString& tag, double height, BandKind kind = BandKind::Detail) {
    BandOutput out;
    out.kind = kind;
    out.statics.height = height;
    out.statics.text = tag;
    return out;
}

// A sub-report of `rows` detail rows of `height` mm, tagged "<tag>1", "<tag>2", ...
std::unique_ptr<FlowOutput> flowOf(const QString& tag, int rows, double height) {
    auto flow = std::make_unique<FlowOutput>();
    for (int i = 1; i <= rows; ++i)
        flow->rows.push_back(band(tag + QString::number(i), height));
    return flow;
}

// Places `rows` as the detail bands of a main report.
struct MainFlow {
    // The order of these members matters: the cursor is built from the sink and the placer from
    // both.
    RecordingSink sink;
    PageCursor cursor;
    Placer placer;
    FlowFrame frame;

    MainFlow(double top, double bottom)
        : sink(top, bottom), cursor(sink.firstPage()), placer(sink, cursor) {
        placer.openFlow(frame);
        placer.startRows(frame);
    }
    void row(const BandOutput& b) { placer.placeRow(frame, b); }
};

struct RowsCase {
    const char* name;
    std::vector<double> heights;
    std::vector<std::pair<int, double>> expected; // page, y of each row
    std::vector<bool> cut;
};

void PrintTo(const RowsCase& c, std::ostream* out) {
    *out << c.name;
}

class RowsCases : public ::testing::TestWithParam<RowsCase> {};

TEST_P(RowsCases, RowsGoBelowEachOtherAndBreakPages) {
    const RowsCase& c = GetParam();
    MainFlow main(0, 100);
    for (std::size_t i = 0; i < c.heights.size(); ++i)
        main.row(band(QString::number(i), c.heights[i]));
    ASSERT_EQ(main.sink.placed.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(main.sink.placed[i].page, c.expected[i].first) << "row " << i;
        EXPECT_DOUBLE_EQ(main.sink.placed[i].y, c.expected[i].second) << "row " << i;
        EXPECT_EQ(main.sink.placed[i].cut, c.cut[i]) << "row " << i;
    }
}

// On a 100 mm body, 50 + 50 fits exactly while 50 + 50.001 breaks. A row of 150 mm fits nowhere:
// it moves off a page that has content, is cut on an empty one, and leaves no room there, so the
// row after it goes to the next page. Rows without height stay at y 100 even on a full page.
const RowsCase kRowsCases[] = {
    {"FillThenBreak", {40, 40, 40}, {{0, 0}, {0, 40}, {1, 0}}, {false, false, false}},
    {"ExactFitStaysOnThePage", {50, 50, 10}, {{0, 0}, {0, 50}, {1, 0}}, {false, false, false}},
    {"JustOverBreaks", {50, 50.001}, {{0, 0}, {1, 0}}, {false, false}},
    {"TallerThanAnEmptyPageIsCut", {150, 10}, {{0, 0}, {1, 0}}, {true, false}},
    {"TallerThanThePageMovesThenCuts",
     {10, 150, 150, 10},
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
     {false, true, true, false}},
    {"ZeroHeightRowsNeverBreak", {100, 0, 0}, {{0, 0}, {0, 100}, {0, 100}}, {false, false, false}},
};

INSTANTIATE_TEST_SUITE_P(Placement, RowsCases, ::testing::ValuesIn(kRowsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, TwoColumnsFillTopToBottomThenThePageWithHeadersRepeated) {
    MainFlow main(0, 100);
    // MainFlow opened a flow for detail bands; it is closed so that this flow is the sole one
    // open.
    main.placer.closeFlow();
    auto flow = flowOf("r", 7, 30);
    flow->columnLefts = {0, 50};
    flow->columnHeader = band("H", 10, BandKind::ColumnHeader);
    // 5 is the left edge, added to the column lefts: x 5 and 55. A header of 10 and three rows of
    // 30 fill the 100 mm exactly, so six rows take up page 0. Page 1 gets the header and r7, which
    // end at 40.
    main.placer.placeFlow(*flow, 5);

    const std::vector<std::tuple<const char*, int, double, double>> expected = {
        {"H", 0, 5, 0},    {"r1", 0, 5, 10},  {"r2", 0, 5, 40},  {"r3", 0, 5, 70}, {"H", 0, 55, 0},
        {"r4", 0, 55, 10}, {"r5", 0, 55, 40}, {"r6", 0, 55, 70}, {"H", 1, 5, 0},   {"r7", 1, 5, 10},
    };
    ASSERT_EQ(main.sink.placed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [tag, page, x, y] = expected[i];
        const auto& got = main.sink.placed[i];
        EXPECT_EQ(got.tag, tag);
        EXPECT_EQ(got.page, page) << tag;
        EXPECT_DOUBLE_EQ(got.x, x) << tag;
        EXPECT_DOUBLE_EQ(got.y, y) << tag;
    }
    // What follows the flow starts below its longest column.
    EXPECT_DOUBLE_EQ(main.cursor.y, 40);
}

TEST(Placement, AColumnHeaderThatDoesNotFitOpensTheNextPageOnce) {
    MainFlow main(0, 100);
    main.row(band("first", 95));
    BandOutput holder = band("holder", 0);
    Attachment grid;
    grid.flow = flowOf("s", 2, 10);
    grid.flow->columnHeader = band("H", 10, BandKind::ColumnHeader);
    holder.attachments.push_back(std::move(grid));
    main.row(holder);
    // Page 0 has 5 mm left and the header needs 10. The count of one shows that opening the flow
    // and the page break do not both place it.
    EXPECT_EQ(main.sink.count("H"), 1);
    EXPECT_EQ(main.sink.find("H").page, 1);
    EXPECT_DOUBLE_EQ(main.sink.find("s1").y, 10);
}

TEST(Placement, AcrossColumnsFillLinesLeftToRight) {
    // Room for two lines of 5 mm; with three columns that makes six rows a page, and rows 7 and 8
    // start a line on page 1.
    MainFlow main(0, 12);
    main.placer.closeFlow();
    auto flow = flowOf("r", 8, 5);
    flow->columnLefts = {0, 10, 20};
    flow->fill = ColumnFill::LeftToRight;
    main.placer.placeFlow(*flow, 0);
    const std::vector<std::tuple<int, double, double>> expected = {
        {0, 0, 0}, {0, 10, 0}, {0, 20, 0}, {0, 0, 5}, {0, 10, 5}, {0, 20, 5}, {1, 0, 0}, {1, 10, 0},
    };
    ASSERT_EQ(main.sink.placed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(main.sink.placed[i].page, std::get<0>(expected[i])) << i;
        EXPECT_DOUBLE_EQ(main.sink.placed[i].x, std::get<1>(expected[i])) << i;
        EXPECT_DOUBLE_EQ(main.sink.placed[i].y, std::get<2>(expected[i])) << i;
    }
    EXPECT_DOUBLE_EQ(main.cursor.y, 5);
}

struct KeepCase {
    const char* name;
    BandKind before; // what is on the page before the sub-report
    double beforeHeight;
    int rows; // rows of 10 mm in the sub-report
    bool keepTogether;
    int expectedPage; // page of its first row
};

void PrintTo(const KeepCase& c, std::ostream* out) {
    *out << c.name;
}

class KeepTogetherCases : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeepTogetherCases, MovesOnlyWhenThatHelps) {
    const KeepCase& c = GetParam();
    MainFlow main(0, 100);
    main.row(band("before", c.beforeHeight, c.before));
    BandOutput holder = band("holder", 0);
    Attachment a;
    a.flow = flowOf("s", c.rows, 10);
    a.flow->keepTogether = c.keepTogether;
    holder.attachments.push_back(std::move(a));
    main.row(holder);
    EXPECT_EQ(main.sink.find("s1").page, c.expectedPage);
}

// 40 mm are left below the first band. Four rows fit; five need 50 and move, or split where they
// are without keepTogether. Eleven need 110, more than an empty page, so moving gains nothing.
// Below a group header alone the five rows stay, although an empty page would hold them.
const KeepCase kKeepCases[] = {
    {"FitsInTheRest", BandKind::Detail, 60, 4, true, 0},
    {"MovesWhenItFitsAnEmptyPage", BandKind::Detail, 60, 5, true, 1},
    {"SplitsWithoutKeepTogether", BandKind::Detail, 60, 5, false, 0},
    {"TallerThanAPageSplitsWhereItIs", BandKind::Detail, 60, 11, true, 0},
    {"StaysUnderAGroupHeaderAlone", BandKind::GroupHeader, 60, 5, true, 0},
};

INSTANTIATE_TEST_SUITE_P(Placement, KeepTogetherCases, ::testing::ValuesIn(kKeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, NewPageBandsBreakOnlyAfterContent) {
    MainFlow main(0, 100);
    BandOutput header = band("g1", 10, BandKind::GroupHeader);
    // Asked for on a page still empty, so it must not leave a blank one; g2 asks after content and
    // gets page 1.
    header.newPageBefore = true;
    main.row(header);
    main.row(band("r1", 10));
    BandOutput next = band("g2", 10, BandKind::GroupHeader);
    next.newPageBefore = true;
    main.row(next);
    EXPECT_EQ(main.sink.find("g1").page, 0);
    EXPECT_EQ(main.sink.find("g2").page, 1);
    EXPECT_DOUBLE_EQ(main.sink.find("g2").y, 0);
}

TEST(Placement, MaximumDetailRowsPerPage) {
    MainFlow main(0, 100);
    for (int i = 1; i <= 5; ++i) {
        BandOutput row = band(QString("r%1").arg(i), 10);
        // Two detail rows a page: r1 and r2, r3 and r4, then r5. The 1 mm footers between them do
        // not count, and height plays no part, being 55 mm in total.
        row.maxPerPage = 2;
        main.row(row);
        main.row(band(QString("f%1").arg(i), 1, BandKind::GroupFooter));
    }
    EXPECT_EQ(main.sink.find("r2").page, 0);
    EXPECT_EQ(main.sink.find("r3").page, 1);
    EXPECT_EQ(main.sink.find("r5").page, 2);
}

TEST(Placement, BandEndsWhereItsSubReportEndsAndFollowersComeAfterIt) {
    MainFlow main(0, 100);
    main.row(band("first", 50));
    BandOutput holder = band("holder", 5);
    holder.statics.stretchItems.push_back({0, false});
    Attachment grid;
    grid.offsetMm = 2;
    grid.flow = flowOf("s", 8, 10); // 2 + 80 mm: runs onto the next page
    holder.attachments.push_back(std::move(grid));
    Attachment follower;
    // Index of the sub-report among the holder's attachments: this block is placed below its end,
    // not at a fixed place in the band.
    follower.anchor = 0;
    follower.offsetMm = 3;
    follower.block.height = 4;
    follower.block.text = "after";
    holder.attachments.push_back(std::move(follower));
    main.row(holder);
    main.row(band("next", 10));

    // Four rows fit from 52 to 92; s5 would end at 102, so s5 to s8 take 0 to 40 on page 1. The
    // follower is at 43, 4 mm high, and the next band starts at 47.
    EXPECT_EQ(main.sink.find("s1").page, 0);
    EXPECT_DOUBLE_EQ(main.sink.find("s1").y, 52);
    EXPECT_EQ(main.sink.find("s5").page, 1);
    EXPECT_EQ(main.sink.find("after").page, 1);
    EXPECT_DOUBLE_EQ(main.sink.find("after").y, 40 + 3);
    EXPECT_DOUBLE_EQ(main.sink.find("next").y, 47);
    // The band's stretching frame reaches the bottom of the page it started on.
    ASSERT_EQ(main.sink.stretched.size(), 1u);
    EXPECT_EQ(main.sink.stretched[0].page, 0);
    // From 50, where the holder starts, to the body's end at 100.
    EXPECT_DOUBLE_EQ(main.sink.stretched[0].height, 50);
}

TEST(Placement, OpenFlowsRepeatTheirColumnHeadersOutermostFirst) {
    RecordingSink sink(0, 100);
    PageCursor cursor = sink.firstPage();
    Placer placer(sink, cursor);
    FlowFrame main;
    BandOutput mainHeader = band("MH", 5, BandKind::ColumnHeader);
    // The frame keeps a pointer, so mainHeader has to outlive its use.
    main.columnHeader = &mainHeader;
    placer.openFlow(main);
    placer.startRows(main);
    BandOutput holder = band("holder", 0);
    Attachment grid;
    grid.flow = flowOf("s", 12, 10);
    grid.flow->columnHeader = band("SH", 5, BandKind::ColumnHeader);
    holder.attachments.push_back(std::move(grid));
    placer.placeRow(main, holder);

    std::vector<QString> page1;
    for (const auto& p : sink.placed) {
        if (p.page == 1)
            page1.push_back(p.tag);
    }
    ASSERT_GE(page1.size(), 3u);
    EXPECT_EQ(page1[0], "MH");
    EXPECT_EQ(page1[1], "SH");
    // Two headers of 5 mm and nine rows of 10 fill page 0 exactly.
    EXPECT_EQ(sink.find("s10").page, 1);
}

} // namespace
