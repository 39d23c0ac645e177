/*
 * Feeds empty, oversized or broken input to generatePages and checks either the page model that
 * comes out or the error that stops the run. A test builds its Report in place, adds bands and
 * components to it, generates, then reads texts, rectangles or images back from the model. Where
 * rows are needed, a local unique_ptr owns the pipeline and the report gets only a raw pointer, so
 * the pipeline has to live as long as the runs. The tests of failing handlers and unknown fields
 * also check that isGenerating() is false again after the throw, since a stuck flag would outlast
 * the failed run.
 */
#include "Fixtures.h"
#include "ModelQueries.h"

#include "reportengine/Generator.h"
#include "reportengine/Graphics.h"
#include "reportengine/ReportError.h"
#include "reportengine/SubReport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

TEST(Robustness, AnEmptyPipelinePrintsTheFrameOfTheReportOnly) {
    auto rows = numberedRows(0);
    // The subreport gets an empty pipeline of its own, so neither level has a row to print.
    auto items = numberedRows(0, 1, "items");
    Report report("report");
    usePlainPage(report, 100);
    report.setPipeline(rows.get());
    addLabel(report.addBand(BandKind::PageHeader, "pageHeader", 5), "head", "Head");
    addLabel(report.addBand(BandKind::Title, "title", 5), "titleText", "Title");
    Group& group = report.addGroup("group", "KEY");
    addLabel(group.setHeader("groupHeader", 5), "groupHead", "Group");
    addField(report.addBand(BandKind::Detail, "detail", 5), "value", "N");
    Band& summary = report.addBand(BandKind::Summary, "summary", 5);
    // The subreport prints two bands of 5 mm, 10 mm in all, inside a band and a box of 5 mm.
    summary.setDynamicHeight(true);
    auto& sub = summary.add<SubReport>("sub", QRectF(0, 0, 50, 5));
    sub.report().setPipeline(items.get());
    addLabel(sub.report().addBand(BandKind::Title, "subTitle", 5), "subTitleText", "Sub");
    addField(sub.report().addBand(BandKind::Detail, "subRow", 5), "item", "N");
    addLabel(sub.report().addBand(BandKind::Summary, "subSummary", 5), "subEnd", "SubEnd");
    addLabel(report.addBand(BandKind::PageFooter, "pageFooter", 5), "foot", "Foot");
    const PageModel model = generatePages(report);
    ASSERT_EQ(model.pageCount(), 1);
    // The group header and both detail bands are absent because they need a row. Titles and
    // summaries print without one, also inside the subreport, and the list keeps their printing
    // order.
    EXPECT_EQ(textList(model, 0), QStringList({"Head", "Title", "Sub", "SubEnd", "Foot"}));
}

// The footer takes 10 mm of the 100 mm page, which leaves 90 mm for a band of 150 mm. The rest of
// the band is dropped, not carried over, so three rows make exactly three pages.
TEST(Robustness, ABandTallerThanThePageIsCutNeverLooping) {
    auto rows = numberedRows(3);
    Report report("report");
    usePlainPage(report, 100);
    report.setPipeline(rows.get());
    Band& detail = report.addBand(BandKind::Detail, "detail", 150);
    addField(detail, "value", "N");
    detail.add<Shape>("tall", QRectF(0, 0, 10, 150));
    // At 120 mm this label lies below the cut at 90 mm, so it is missing from the texts expected
    // on each page.
    addLabel(detail, "low", "Low", 120);
    addLabel(report.addBand(BandKind::PageFooter, "pageFooter", 10), "foot", "Foot");
    const PageModel model = generatePages(report);
    ASSERT_EQ(model.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(textList(model, p), QStringList({QString("r%1").arg(p + 1), "Foot"}));
        EXPECT_DOUBLE_EQ(rectsOn(model, p)[0].rect.bottom(), 90);
    }
}

// The header of 120 mm leaves no room for a row at all. Generation must still advance through the
// rows: three of them end in three pages, where waiting for a page with enough space would never
// finish.
TEST(Robustness, APageHeaderTallerThanThePageStillEnds) {
    auto rows = numberedRows(3);
    Report report("report");
    usePlainPage(report, 100);
    report.setPipeline(rows.get());
    addLabel(report.addBand(BandKind::PageHeader, "pageHeader", 120), "head", "Head");
    addField(report.addBand(BandKind::Detail, "detail", 10), "value", "N");
    EXPECT_EQ(generatePages(report).pageCount(), 3);
}

// The same unbroken word goes into two cells 15 mm wide. The wrapping one has to print all of it
// over several lines, the other only a beginning that fits.
TEST(Robustness, AWordLongerThanItsCellIsBrokenWrappedAndCutUnwrapped) {
    const QString word = "BR105000000000123456789012345678901234567890";
    auto rows = std::make_unique<MemoryPipeline>("rows", QStringList{"TAG"},
                                                 std::vector<MemoryPipeline::Row>{{word}});
    Report report("report");
    usePlainPage(report, 100);
    report.setPipeline(rows.get());
    Band& detail = report.addBand(BandKind::Detail, "detail", 5);
    detail.setDynamicHeight(true);
    auto& wrapped = detail.add<DataText>("wrapped", QRectF(0, 0, 15, 3));
    wrapped.setField("TAG");
    wrapped.setWordWrap(true);
    auto& single = detail.add<DataText>("single", QRectF(50, 0, 15, 3));
    single.setField("TAG");
    const PageModel model = generatePages(report);
    QString joined;
    for (const auto& t : textsOn(model, 0)) {
        EXPECT_LE(t.run->widthMm, 15 + 1e-6) << qPrintable(t.text);
        // The left edge tells the cells apart: 0 is the wrapped one, whose pieces are joined in
        // model order to rebuild the word, and 50 is the single line, which must be a prefix of
        // it.
        if (t.rect.left() == 0)
            joined += t.text;
        else
            EXPECT_TRUE(word.startsWith(t.text));
    }
    EXPECT_EQ(joined, word);
}

TEST(Robustness, AMissingImagePrintsNothingAndALoadedOneFitsItsBox) {
    Report report("report");
    usePlainPage(report, 100);
    Band& title = report.addBand(BandKind::Title, "title", 30);
    auto& logo = title.add<Image>("logo", QRectF(0, 0, 40, 20));
    logo.setFit({true, true, true});
    auto& missing = title.add<Image>("missing", QRectF(50, 0, 40, 20));
    // QImage gives a null image when the file can't be loaded, and such a picture must add no
    // ImageShape to the model.
    missing.setPicture(QImage("/nonexistent/logo.png"));
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    logo.setPicture(picture);
    const PageModel model = generatePages(report);
    std::vector<ImageShape> images;
    for (const Primitive& item : model.page(0).items) {
        if (const auto* image = std::get_if<ImageShape>(&item))
            images.push_back(*image);
    }
    ASSERT_EQ(images.size(), 1u);
    // The square picture is scaled to the box height, 20 mm, and centred across its width: (40 -
    // 20) / 2 = 10 mm from the left.
    EXPECT_EQ(images[0].rect, QRectF(10, 0, 20, 20));
}

TEST(Robustness, AFieldThatDoesNotExistIsNamedInTheError) {
    auto rows = numberedRows(1);
    Report report("report");
    report.setPipeline(rows.get());
    addField(report.addBand(BandKind::Detail, "detail", 5), "ppDBText9", "VALOR_PHX");
    try {
        generatePages(report);
        // FAIL returns from the test, so the check after the catch block runs only when the error
        // was thrown.
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(
            e.message(),
            "Field \"VALOR_PHX\" not found in data pipeline \"rows\" (component \"ppDBText9\")");
    }
    EXPECT_FALSE(report.isGenerating());
}

// Three definitions are refused: a group on an unknown field, a data text without a pipeline, and
// a subreport in a page header.
TEST(Robustness, DefinitionsThatCannotPrintAreRefusedByName) {
    auto rows = numberedRows(1);
    {
        Report report("report");
        report.setPipeline(rows.get());
        report.addGroup("byChamber", "ID_CAMARA");
        report.addBand(BandKind::Detail, "detail", 5);
        EXPECT_THROW(
            {
                try {
                    // The inner try reads the message and then rethrows, so that EXPECT_THROW
                    // still sees the exception and checks its type.
                    generatePages(report);
                } catch (const ReportError& e) {
                    EXPECT_TRUE(e.message().contains("ID_CAMARA"));
                    throw;
                }
            },
            ReportError);
    }
    {
        Report report("report");
        addField(report.addBand(BandKind::Detail, "detail", 5), "orphan", "N");
        EXPECT_THROW(generatePages(report), ReportError); // no pipeline to read
    }
    {
        Report report("report");
        Band& header = report.addBand(BandKind::PageHeader, "pageHeader", 5);
        header.add<SubReport>("list", QRectF(0, 0, 10, 5));
        EXPECT_THROW(generatePages(report), ReportError);
    }
}

TEST(Robustness, AHandlerFailureEndsTheRunAndTheReportRunsAgain) {
    auto rows = numberedRows(3);
    Report report("report");
    report.setPipeline(rows.get());
    Band& detail = report.addBand(BandKind::Detail, "detail", 5);
    addField(detail, "value", "N");
    detail.setOnBeforePrint([&](Band&) {
        // The second row fails while page 1 is being filled, so the run stops with one row already
        // handled.
        if (report.pageNumber() == 1 && rows->value(1).toString() == "r2")
            throw std::runtime_error("database gone");
    });
    EXPECT_THROW(generatePages(report), std::runtime_error);
    EXPECT_FALSE(report.isGenerating());
    // Without this the handler would throw again at r2. The second run then has to start from the
    // first row and reach r3, printing it once.
    detail.setOnBeforePrint({});
    EXPECT_EQ(findAll(generatePages(report), "r3").size(), 1u);
}

TEST(Robustness, AHandlerCannotStartASecondRun) {
    auto rows = numberedRows(1);
    Report report("report");
    report.setPipeline(rows.get());
    Band& detail = report.addBand(BandKind::Detail, "detail", 5);
    // The nested call on the same report throws ReportError, which passes through the handler and
    // ends the outer run too.
    detail.setOnBeforePrint([&](Band&) { generatePages(report); });
    EXPECT_THROW(generatePages(report), ReportError);
    EXPECT_FALSE(report.isGenerating());
}

} // namespace
