#include "Fixtures.h"
#include "ModelQueries.h"

#include "reportengine/Generator.h"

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

} // namespace
