// Pages handed out while a run goes on: each page handed out is final (nothing placed later
// changes it), only its page count waits for the end of the run, and a counting pass hands out
// nothing.

#include "Fixtures.h"

#include "reportengine/Generator.h"
#include "reportengine/Graphics.h"
#include "reportengine/SubReport.h"

#include <gtest/gtest.h>

#include <variant>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

// Three openings, each a framed band holding a 60-row list: every band runs over three pages of
// 100 mm, and its frame, on the page it starts on, stretches only once its list has ended. The
// footer prints "Page N of M".
struct SpanningReport {
    std::unique_ptr<MemoryPipeline> masters = numberedRows(3, 1, "masters");
    std::unique_ptr<MemoryPipeline> items = numberedRows(60, 1000, "items");
    Report report{"report"};

    SpanningReport() {
        usePlainPage(report, 100);
        report.setPipeline(masters.get());
        Band& detail = report.addBand(BandKind::Detail, "opening", 8);
        detail.setDynamicHeight(true);
        detail.add<Shape>("frame", QRectF(0, 0, 100, 8)).setStretchWithParent(true);
        addField(detail, "title", "N");
        auto& list = detail.add<SubReport>("list", QRectF(50, 4, 40, 4));
        list.report().setPipeline(items.get());
        addField(list.report().addBand(BandKind::Detail, "item", 4), "itemValue", "N");
        Band& footer = report.addBand(BandKind::PageFooter, "footer", 10);
        footer.add<SystemVariable>("pageDesc", QRectF(100, 0, 100, 5))
            .setVariable(SystemVariableKind::PageNofM);
    }
};

// A page as text, one line per primitive, without the widths measured for texts.
QStringList describe(const Page& page) {
    QStringList lines;
    for (const Primitive& item : page.items) {
        std::visit(
            [&](const auto& p) {
                using T = std::decay_t<decltype(p)>;
                if constexpr (std::is_same_v<T, TextRun>) {
                    const QRectF& r = p.rect;
                    lines << QStringLiteral("text %1 %2 %3 %4 '%5'")
                                 .arg(r.x())
                                 .arg(r.y())
                                 .arg(r.width())
                                 .arg(r.height())
                                 .arg(page.textOf(p).toString());
                } else if constexpr (std::is_same_v<T, LineShape>) {
                    lines << QStringLiteral("line %1 %2 %3 %4")
                                 .arg(p.line.x1())
                                 .arg(p.line.y1())
                                 .arg(p.line.x2())
                                 .arg(p.line.y2());
                } else {
                    lines << QStringLiteral("box %1 %2 %3 %4")
                                 .arg(p.rect.x())
                                 .arg(p.rect.y())
                                 .arg(p.rect.width())
                                 .arg(p.rect.height());
                }
            },
            item);
    }
    return lines;
}

TEST(PagesReady, EveryPageHandedOutIsFinalButForItsPageCount) {
    SpanningReport r;
    std::vector<int> readyCounts;
    std::vector<Page> handedOut; // each page as it was when first handed out
    GenerateOptions options;
    options.onPagesReady = [&](const PageModel& pages, int ready) {
        readyCounts.push_back(ready);
        for (int p = static_cast<int>(handedOut.size()); p < ready; ++p)
            handedOut.push_back(pages.page(p));
    };
    const PageModel model = generatePages(r.report, options);

    const int pageCount = model.pageCount();
    ASSERT_GE(pageCount, 7) << "each opening runs over pages";
    ASSERT_FALSE(readyCounts.empty());
    // Handed out as each opening ends, before the run ends, and all of them at the end.
    EXPECT_LT(readyCounts.front(), model.pageCount());
    EXPECT_TRUE(std::is_sorted(readyCounts.begin(), readyCounts.end()));
    EXPECT_EQ(readyCounts.back(), model.pageCount());
    ASSERT_EQ(static_cast<int>(handedOut.size()), model.pageCount());
    const int handedOutDuringTheRun =
        readyCounts.size() > 1 ? readyCounts[readyCounts.size() - 2] : 0;
    EXPECT_GT(handedOutDuringTheRun, 0);

    for (int p = 0; p < model.pageCount(); ++p) {
        QStringList early = describe(handedOut[static_cast<std::size_t>(p)]);
        const QString unknownCount = QStringLiteral("'Page %1 of …'").arg(p + 1);
        const bool countPending = early.last().endsWith(unknownCount);
        early.last().replace(unknownCount,
                             QStringLiteral("'Page %1 of %2'").arg(p + 1).arg(pageCount));
        EXPECT_EQ(early, describe(model.page(p))) << "page " << p + 1;
        // Only the pages handed out before the run's end wait for the count.
        EXPECT_EQ(countPending, p < handedOutDuringTheRun) << "page " << p + 1;
    }
}

TEST(PagesReady, ACountingPassHandsOutNothing) {
    SpanningReport r;
    r.report.setPassMode(PassMode::TwoPass);
    std::vector<int> passes;
    std::vector<QString> firstFooters;
    GenerateOptions options;
    options.onPagesReady = [&](const PageModel& pages, int) {
        passes.push_back(r.report.pass());
        firstFooters.push_back(describe(pages.page(0)).last());
    };
    const PageModel model = generatePages(r.report, options);
    ASSERT_FALSE(passes.empty());
    for (int pass : passes)
        EXPECT_EQ(pass, 2);
    // The second pass knows the count from the start.
    const QString first = QStringLiteral("'Page 1 of %1'").arg(model.pageCount());
    for (const QString& footer : firstFooters)
        EXPECT_TRUE(footer.endsWith(first)) << qPrintable(footer);
}

} // namespace
