// The document outline: each entry names the page and height where the band that asked for it
// was placed, not the page being filled when its handler ran; the PDF carries it as bookmarks
// whichever way the file is written, with the page numbers of the pages written.

#include "ExternalTools.h"
#include "Fixtures.h"
#include "support/BuildMachineTool.h"

#include "reportengine/Generator.h"
#include "reportengine/Renderer.h"
#include "support/TempDir.h"

#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

// 60 rows of 9 mm in groups of 7 on pages of 100 mm: a group header of 12 mm that asks for a
// bookmark "Group gN" lands wherever the rows before it ended, some too low to fit, then on the
// next page; a summary asks for "Summary". `newPageGroups`: every group starts a page.
struct GroupedReport {
    std::unique_ptr<MemoryPipeline> rows = numberedRows(60, 7);
    Report report{"grouped"};
    // The page being filled when each group header's handler ran (from 1).
    std::vector<int> handlerPages;

    GroupedReport(PassMode mode, bool newPageGroups) {
        usePlainPage(report, 100);
        report.setPassMode(mode);
        report.setPipeline(rows.get());
        Group& group = report.addGroup("byKey", "KEY");
        group.setNewPage(newPageGroups);
        Band& header = group.setHeader("groupHeader", 12);
        addField(header, "key", "KEY").setRect(QRectF(0, 2, 40, 4));
        header.setOnBeforePrint([this](Band&) {
            handlerPages.push_back(report.pageNumber());
            report.addOutlineEntry(QStringLiteral("Group ") +
                                   rows->value(rows->fieldIndex(QStringLiteral("KEY"))).toString());
        });
        addField(report.addBand(BandKind::Detail, "row", 9), "n", "N");
        Band& summary = report.addBand(BandKind::Summary, "summary", 10);
        addLabel(summary, "summaryCaption", "Totals");
        summary.setOnBeforePrint([this](Band&) { report.addOutlineEntry("Summary"); });
    }
};

// Page (from 0) and top of the first text run that reads `text`.
std::pair<int, double> placeOf(const PageModel& model, const QString& text) {
    for (const auto& found : model.texts())
        if (found.text == text)
            return {found.page, found.rect.top()};
    return {-1, 0};
}

TEST(Outline, EntriesNameThePageAndHeightWhereTheirBandWasPlaced) {
    for (PassMode mode : {PassMode::OnePass, PassMode::TwoPass}) {
        SCOPED_TRACE(mode == PassMode::OnePass ? "one pass" : "two passes");
        GroupedReport r(mode, false);
        const PageModel model = generatePages(r.report);
        const DocumentOutline& outline = model.outline();
        ASSERT_EQ(outline.size(), 10u); // 9 groups and the summary, none from a counting pass
        bool movedOn = false;
        for (int g = 0; g < 9; ++g) {
            const OutlineEntry& entry = outline[std::size_t(g)];
            EXPECT_EQ(entry.title, QStringLiteral("Group g%1").arg(g + 1));
            EXPECT_EQ(entry.level, 0);
            const auto [page, top] = placeOf(model, QStringLiteral("g%1").arg(g + 1));
            EXPECT_EQ(entry.page, page) << entry.title.toStdString();
            EXPECT_NEAR(entry.topMm + 2, top, 1e-6) << entry.title.toStdString();
            const int handlerPage = r.handlerPages[r.handlerPages.size() - 9 + std::size_t(g)];
            movedOn = movedOn || entry.page != handlerPage - 1;
        }
        // The case the outline must get right: a header that did not fit where its handler ran.
        EXPECT_TRUE(movedOn);
        EXPECT_EQ(outline.back().title, QStringLiteral("Summary"));
        EXPECT_EQ(outline.back().page, placeOf(model, QStringLiteral("Totals")).first);
        EXPECT_EQ(outline.back().page, model.pageCount() - 1);
    }
}

// The bookmarks as mutool lists them, one per line.
struct Bookmark {
    QString title;
    int page;
    int depth;
};

std::vector<Bookmark> bookmarksOf(const QString& path) {
    std::vector<Bookmark> out;
    const QString listing = run(QStringLiteral("mutool"), {"show", path, "outline"});
    // A mark (+ or - for an entry with children, | for one without), a tab per level, the
    // quoted title, a tab and the destination.
    static const QRegularExpression line(QStringLiteral("^[-+|](\\t+)\"(.*)\"\\t#page=(\\d+)"));
    for (const QString& text : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const auto match = line.match(text);
        EXPECT_TRUE(match.hasMatch()) << text.toStdString();
        if (match.hasMatch())
            out.push_back(
                {match.captured(2), match.captured(3).toInt(), int(match.captured(1).size())});
    }
    return out;
}

TEST(Outline, PdfFilesCarryItAsBookmarksWrittenWholeStreamedOrInPart) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    r10::test::TempDir dir;
    for (PassMode mode : {PassMode::OnePass, PassMode::TwoPass}) {
        SCOPED_TRACE(mode == PassMode::OnePass ? "one pass" : "two passes");
        GroupedReport whole(mode, true);
        const PageModel model = generatePages(whole.report);
        std::vector<Bookmark> expected;
        for (const OutlineEntry& entry : model.outline())
            expected.push_back({entry.title, entry.page + 1, 0});
        ASSERT_EQ(expected.size(), 10u);

        const QString wholePath = dir.file(QStringLiteral("whole.pdf"));
        writePdf(model, wholePath, model.title());
        GroupedReport streamed(mode, true);
        const QString streamedPath = dir.file(QStringLiteral("streamed.pdf"));
        writePdfWhileGenerating(streamedPath, {}, [&](const GenerateOptions& o) {
            return generatePages(streamed.report, o);
        });
        for (const QString& path : {wholePath, streamedPath}) {
            const std::vector<Bookmark> found = bookmarksOf(path);
            ASSERT_EQ(found.size(), expected.size()) << path.toStdString();
            for (std::size_t i = 0; i < found.size(); ++i) {
                EXPECT_EQ(found[i].title, expected[i].title);
                EXPECT_EQ(found[i].page, expected[i].page) << found[i].title.toStdString();
            }
        }

        // Printed to a file from page 3 on: the bookmarks of the pages left out go, the others
        // lead to their pages' new numbers.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString partPath = dir.file(QStringLiteral("part.pdf"));
        printer.setOutputFileName(partPath);
        printer.setPageRanges(
            QPageRanges::fromString(QStringLiteral("3-%1").arg(model.pageCount())));
        printPages(model, printer);
        std::vector<Bookmark> part;
        for (const Bookmark& b : expected)
            if (b.page >= 3)
                part.push_back({b.title, b.page - 2, 0});
        const std::vector<Bookmark> found = bookmarksOf(partPath);
        ASSERT_EQ(found.size(), part.size());
        ASSERT_LT(part.size(), expected.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].title, part[i].title);
            EXPECT_EQ(found[i].page, part[i].page);
        }
    }
}

// Levels nest under the closest earlier entry of a lower level; a document without entries has
// no outline at all.
TEST(Outline, LevelsNestAndAnEmptyOutlineWritesNone) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    r10::test::TempDir dir;
    GroupedReport r(PassMode::OnePass, true);
    PageModel model = generatePages(r.report);
    PageModel nested(model.paperSizeMm(), model.title());
    for (int i = 0; i < 4; ++i)
        nested.addPage();
    const int levels[] = {0, 1, 2, 1, 0, 1};
    for (int i = 0; i < 6; ++i)
        nested.addOutlineEntry({QStringLiteral("e%1").arg(i), std::min(i, 3), 10, levels[i]});
    const QString path = dir.file(QStringLiteral("nested.pdf"));
    writePdf(nested, path, nested.title());
    const std::vector<Bookmark> found = bookmarksOf(path);
    ASSERT_EQ(found.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(found[std::size_t(i)].title, QStringLiteral("e%1").arg(i));
        EXPECT_EQ(found[std::size_t(i)].page, std::min(i, 3) + 1);
        EXPECT_EQ(found[std::size_t(i)].depth > found[0].depth, levels[i] > 0) << i;
    }
    EXPECT_GT(found[2].depth, found[1].depth);

    const QString plain = dir.file(QStringLiteral("plain.pdf"));
    writePdf(PageModel(model.paperSizeMm(), model.title()), plain, model.title());
    EXPECT_EQ(run(QStringLiteral("mutool"), {"show", plain, "outline"}).trimmed(), QString());
}

} // namespace
