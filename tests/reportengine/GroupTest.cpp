#include "Fixtures.h"
#include "ModelQueries.h"

#include "reportengine/Generator.h"
#include "reportengine/ReportError.h"
#include "reportengine/SubReport.h"

#include <gtest/gtest.h>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

// Groups of three rows: a header with the group's key and first row, the rows, and a footer that
// prints the row current when the group closes (as "end rN").
struct GroupedReport {
    std::unique_ptr<MemoryPipeline> rows = numberedRows(9, 3);
    Report report{"report"};
    Group* group = nullptr;

    GroupedReport() {
        usePlainPage(report, 100);
        report.setPipeline(rows.get());
        group = &report.addGroup("byKey", "KEY");
        Band& header = group->setHeader("groupHeader", 5);
        addField(header, "headerKey", "KEY").setRect({0, 0, 20, 4});
        addField(header, "headerFirst", "N").setRect({20, 0, 20, 4});
        addField(report.addBand(BandKind::Detail, "detail", 5), "value", "N");
        Band& footer = group->setFooter("groupFooter", 5);
        addField(footer, "footerLast", "N").setOnPrint([](DataText& t) {
            t.setText("end " + t.text());
        });
    }
};

TEST(Groups, EachGroupStartsOnANewPage) {
    GroupedReport g;
    g.group->setNewPage(true);
    const PageModel model = generatePages(g.report);
    ASSERT_EQ(model.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const QString key = QString("g%1").arg(p + 1);
        EXPECT_EQ(pagesWith(model, key), std::vector<int>{p});
        // The header is the first thing on its page and prints the group's first row.
        EXPECT_DOUBLE_EQ(findText(model, key)->rect.top(), 0);
        EXPECT_EQ(textList(model, p),
                  QStringList({key, QString("r%1").arg(3 * p + 1), QString("r%1").arg(3 * p + 1),
                               QString("r%1").arg(3 * p + 2), QString("r%1").arg(3 * p + 3),
                               QString("end r%1").arg(3 * p + 3)}));
    }
}

TEST(Groups, WithoutNewPageGroupsFollowEachOther) {
    GroupedReport g;
    const PageModel model = generatePages(g.report);
    ASSERT_EQ(model.pageCount(), 1);
    // 3 groups x (header + 3 rows + footer) x 5 mm.
    EXPECT_DOUBLE_EQ(findText(model, "g3")->rect.top(), 50);
    EXPECT_DOUBLE_EQ(findText(model, "end r9")->rect.top(), 70);
}

TEST(Groups, NestedGroupsCloseInnerFirst) {
    auto rows = std::make_unique<MemoryPipeline>(
        "rows", QStringList{"A", "B", "N"},
        std::vector<MemoryPipeline::Row>{{"a1", "b1", "1"}, {"a1", "b2", "2"}, {"a2", "b2", "3"}});
    Report report("report");
    usePlainPage(report, 200);
    report.setPipeline(rows.get());
    for (const char* field : {"A", "B"}) {
        Group& group = report.addGroup(QString("group%1").arg(field), field);
        addField(group.setHeader(QString("head%1").arg(field), 5), QString("h%1").arg(field), field)
            .setOnPrint([](DataText& t) { t.setText("[" + t.text()); });
        addField(group.setFooter(QString("foot%1").arg(field), 5), QString("f%1").arg(field), field)
            .setOnPrint([](DataText& t) { t.setText(t.text() + "]"); });
    }
    addField(report.addBand(BandKind::Detail, "detail", 5), "value", "N");
    const PageModel model = generatePages(report);
    // A change of the outer key closes and reopens the inner group even when its key is the same.
    EXPECT_EQ(textList(model, 0), QStringList({"[a1", "[b1", "1", "b1]", "[b2", "2", "b2]", "a1]",
                                               "[a2", "[b2", "3", "b2]", "a2]"}));
}

// Rows grouped by KEY on plain pages, each group with a 5 mm header printing its key and a
// continuation header; the tests add the rest.
struct ContinuedGroups {
    Report report{"report"};
    Group* group = nullptr;
    Band* continuation = nullptr;

    ContinuedGroups(Pipeline& rows, double pageHeight, double continuationHeight) {
        usePlainPage(report, pageHeight);
        report.setPipeline(&rows);
        group = &report.addGroup("byKey", "KEY");
        addField(group->setHeader("groupHeader", 5), "headerKey", "KEY");
        continuation = &group->setContinuationHeader("groupContinued", continuationHeight);
    }
};

// Two groups of six 5 mm rows, each with a 5 mm header and footer and a 4 mm continuation header
// ("more gN"), on pages of different heights: every page a group runs onto, its rows or only its
// footer, starts with the group's continuation header; a page that a group starts on does not.
TEST(Groups, AContinuationHeaderNamesTheGroupOnEveryFurtherPageItRunsOnto) {
    struct Case {
        double pageHeight;
        std::vector<QStringList> pages;
    };
    const Case cases[] = {
        {30,
         {{"g1", "r1", "r2", "r3", "r4", "r5"},
          {"more g1", "r6", "end r6", "g2", "r7", "r8"},
          {"more g2", "r9", "r10", "r11", "r12", "end r12"}}},
        // The first group's footer alone runs onto page 2.
        {35,
         {{"g1", "r1", "r2", "r3", "r4", "r5", "r6"},
          {"more g1", "end r6", "g2", "r7", "r8", "r9", "r10"},
          {"more g2", "r11", "r12", "end r12"}}},
        // The second group starts a page: nothing of the first one is repeated there.
        {40,
         {{"g1", "r1", "r2", "r3", "r4", "r5", "r6", "end r6"},
          {"g2", "r7", "r8", "r9", "r10", "r11", "r12", "end r12"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageHeight);
        auto rows = numberedRows(12, 6);
        ContinuedGroups g(*rows, c.pageHeight, 4);
        addField(*g.continuation, "continuedKey", "KEY").setOnPrint([](DataText& t) {
            t.setText("more " + t.text());
        });
        addField(g.report.addBand(BandKind::Detail, "detail", 5), "value", "N");
        addField(g.group->setFooter("groupFooter", 5), "footerLast", "N")
            .setOnPrint([](DataText& t) { t.setText("end " + t.text()); });

        const PageModel model = generatePages(g.report);
        ASSERT_EQ(model.pageCount(), static_cast<int>(c.pages.size()));
        for (int p = 0; p < model.pageCount(); ++p) {
            EXPECT_EQ(textList(model, p), c.pages[static_cast<std::size_t>(p)]) << "page " << p;
            // What a page repeats sits at its top, and the rows follow below it.
            const auto texts = textsOn(model, p);
            if (texts.front().text.startsWith("more")) {
                EXPECT_DOUBLE_EQ(texts[0].rect.top(), 0);
                EXPECT_DOUBLE_EQ(texts[1].rect.top(), 4);
            }
        }
    }
}

// A keep-together sub-report that does not fit under the group's rows moves to a new page only
// when it fits there below the continuation header; otherwise it starts where it is.
TEST(Groups, AKeptTogetherSubReportCountsTheContinuationHeaderInAFreshPage) {
    struct Case {
        double continuationHeight;
        std::vector<QStringList> pages;
    };
    // Page 1 holds the header and two rows (15 mm); the footer lists seven 5 mm items (35 mm).
    const Case cases[] = {
        {4, {{"g1", "r1", "r2"}, {"more", "r1", "r2", "r3", "r4", "r5", "r6", "r7"}}},
        {12, {{"g1", "r1", "r2", "r1", "r2", "r3", "r4", "r5"}, {"more", "r6", "r7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.continuationHeight);
        auto rows = numberedRows(2);
        auto items = numberedRows(7, 100, "items");
        ContinuedGroups g(*rows, 40, c.continuationHeight);
        addLabel(*g.continuation, "continued", "more");
        addField(g.report.addBand(BandKind::Detail, "detail", 5), "value", "N");
        Band& footer = g.group->setFooter("groupFooter", 0);
        footer.setDynamicHeight(true);
        auto& list = footer.add<SubReport>("list", QRectF(0, 0, 100, 0));
        list.setKeepTogether(true);
        list.report().setPipeline(items.get());
        addField(list.report().addBand(BandKind::Detail, "item", 5), "itemValue", "N");

        const PageModel model = generatePages(g.report);
        ASSERT_EQ(model.pageCount(), static_cast<int>(c.pages.size()));
        for (int p = 0; p < model.pageCount(); ++p)
            EXPECT_EQ(textList(model, p), c.pages[static_cast<std::size_t>(p)]) << "page " << p;
    }
}

TEST(Groups, AContinuationHeaderCannotHoldASubReport) {
    auto rows = numberedRows(2);
    auto items = numberedRows(2, 100, "items");
    ContinuedGroups g(*rows, 100, 5);
    auto& list = g.continuation->add<SubReport>("list", QRectF(0, 0, 100, 5));
    list.report().setPipeline(items.get());
    addField(list.report().addBand(BandKind::Detail, "item", 5), "itemValue", "N");
    addField(g.report.addBand(BandKind::Detail, "detail", 5), "value", "N");
    EXPECT_THROW(generatePages(g.report), ReportError);
}

} // namespace
