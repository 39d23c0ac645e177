/*
 * Covers how data texts turn field values into printed text and boxes: number formats, blank
 * zeros, automatic width, empty pipelines and fields in page headers. Each test fills a small
 * in-memory pipeline, builds a report on it and compares the generated texts in order. The
 * pipeline must outlive the generation because the report is given only a raw pointer.
 */
#include "Fixtures.h"
#include "ModelQueries.h"

#include "reportengine/Generator.h"

#include <gtest/gtest.h>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

// The first row has a zero count and a pH that must round up; the second has a negative number
// that needs grouping and a longer text.
std::unique_ptr<MemoryPipeline> values() {
    return std::make_unique<MemoryPipeline>(
        "values", QStringList{"PH", "HEADS", "SIF"},
        std::vector<MemoryPipeline::Row>{{5.876, 0, "SIF 1234"}, {-1234.5, 12, "SIF 1234 - Av."}});
}

// The register's field settings: a pH with a numeric format, a count blank when zero and a text
// whose box follows it with its right edge fixed.
TEST(DataTexts, FormatBlankWhenZeroAndAutoSize) {
    auto rows = values();
    Report report("report");
    usePlainPage(report, 100);
    report.setPipeline(rows.get());
    report.setSeparators({u'.', u','});
    Band& detail = report.addBand(BandKind::Detail, "detail", 5);
    addField(detail, "ph", "PH").setDisplayFormat("#,0.00;-#,0.00");
    DataText& heads = addField(detail, "heads", "HEADS");
    heads.setRect({50, 0, 20, 4});
    heads.setBlankWhenZero(true);
    DataText& sif = addField(detail, "sif", "SIF");
    sif.setRect({100, 0, 80, 4});
    sif.setAlignment(HAlign::Right);
    sif.setAutoSize(true);
    const PageModel model = generatePages(report);

    // Two rows of three fields give five texts, not six: the first row's zero count leaves no
    // entry.
    EXPECT_EQ(textList(model, 0),
              QStringList({"5.88", "SIF 1234", "-1,234.50", "12", "SIF 1234 - Av."}));
    // The box was designed from 100 to 180 mm; automatic sizing narrows it to the measured text by
    // moving the left edge.
    for (const char* text : {"SIF 1234", "SIF 1234 - Av."}) {
        const auto found = findText(model, text);
        EXPECT_NEAR(found->rect.right(), 180, 1e-9);
        EXPECT_NEAR(found->rect.width(), found->run->widthMm, 1e-4);
    }
}

TEST(DataTexts, ATitleOverAnEmptyPipelinePrintsNothingForItsFields) {
    auto rows = numberedRows(0);
    Report report("report");
    report.setPipeline(rows.get());
    Band& title = report.addBand(BandKind::Title, "title", 5);
    addField(title, "first", "N");
    addLabel(title, "caption", "Caption", 0).setRect({50, 0, 40, 4});
    const PageModel model = generatePages(report);
    EXPECT_EQ(textList(model, 0), QStringList({"Caption"}));
}

TEST(DataTexts, PageHeaderFieldsShowTheRowOfTheirPage) {
    auto rows = numberedRows(6, 2);
    Report report("report");
    usePlainPage(report, 100);
    report.setPipeline(rows.get());
    // The handler sees the field's value already in the text, so it can put words before it.
    addField(report.addBand(BandKind::PageHeader, "pageHeader", 5), "headerKey", "KEY")
        .setOnPrint([](DataText& t) { t.setText("page of " + t.text()); });
    // Six rows in pairs make three groups, hence three pages whose headers must read g1, g2 and
    // g3.
    report.addGroup("byKey", "KEY").setNewPage(true);
    addField(report.addBand(BandKind::Detail, "detail", 5), "value", "N");
    const PageModel model = generatePages(report);
    ASSERT_EQ(model.pageCount(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(textList(model, p).at(0), QString("page of g%1").arg(p + 1));
}

} // namespace
