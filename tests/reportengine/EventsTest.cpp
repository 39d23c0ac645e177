/*
 * Checks when report, band and text handlers run, what they may change, and how objects are looked
 * up by name. A logging fixture records handler calls in a shared string list, which the tests
 * compare with one expected sequence per pass. A further test changes captions, visibility and
 * colours from a handler and reads the outcome from the page model.
 */
#include "Fixtures.h"
#include "ModelQueries.h"

#include "reportengine/Generator.h"
#include "reportengine/Graphics.h"
#include "reportengine/ReportError.h"
#include "reportengine/SubReport.h"

#include <gtest/gtest.h>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

// Every band of a report with a group and a sub-report in its summary logs its before-print; the
// sub-report's data text logs each value it prints.
struct LoggedReport {
    // Both rows share one KEY, so the group header and footer appear once per pass.
    std::unique_ptr<MemoryPipeline> rows = numberedRows(2);
    std::unique_ptr<MemoryPipeline> items = numberedRows(2, 1000, "items");
    Report report{"report"};
    QStringList log;

    // The handlers capture this object's address, so it has to stay in place until generation is
    // over.
    LoggedReport() {
        // Tall enough for everything to fit on one page, which keeps the page header and footer to
        // one entry per pass.
        usePlainPage(report, 200);
        report.setPipeline(rows.get());
        report.setOnBeforePrint([this](Report&) { log << "report"; });
        report.setOnEndFirstPass([this](Report&) { log << "endFirstPass"; });
        logged(report.addBand(BandKind::PageHeader, "pageHeader", 5));
        logged(report.addBand(BandKind::Title, "title", 5));
        Group& group = report.addGroup("group", "KEY");
        logged(group.setHeader("groupHeader", 5));
        logged(group.setFooter("groupFooter", 5));
        logged(report.addBand(BandKind::Detail, "detail", 5));
        Band& summary = logged(report.addBand(BandKind::Summary, "summary", 5));
        auto& sub = summary.add<SubReport>("sub", QRectF(0, 0, 50, 5));
        sub.report().setPipeline(items.get());
        logged(sub.report().addBand(BandKind::Title, "subTitle", 5));
        Band& subRow = logged(sub.report().addBand(BandKind::Detail, "subRow", 5));
        addField(subRow, "item", "N").setOnPrint([this](DataText& t) {
            log << "print " + t.text();
        });
        logged(report.addBand(BandKind::PageFooter, "pageFooter", 5));
    }

    // Returns the band it was given, so that a band can be created, logged and filled in one
    // expression.
    Band& logged(Band& band) {
        band.setOnBeforePrint([this](Band& b) { log << b.name(); });
        return band;
    }
};

// One pass in order. Every "subRow" comes before the value printed in it, and the sub-report
// finishes before the page footer.
const QStringList kOnePass = {"pageHeader",  "title",    "groupHeader", "detail", "detail",
                              "groupFooter", "summary",  "subTitle",    "subRow", "print r1",
                              "subRow",      "print r2", "pageFooter"};

TEST(Events, RaisedInOrder) {
    LoggedReport r;
    generatePages(r.report);
    EXPECT_EQ(r.log, QStringList{"report"} + kOnePass);
}

TEST(Events, RaisedAgainInTheSecondPass) {
    LoggedReport r;
    r.report.setPassMode(PassMode::TwoPass);
    const PageModel model = generatePages(r.report);
    // The report's own handler runs once for the whole run, not once per pass; the end of the
    // first pass is logged between the two sequences.
    EXPECT_EQ(r.log, QStringList{"report"} + kOnePass + QStringList{"endFirstPass"} + kOnePass);
    // The first pass only counted: one page, printed once.
    EXPECT_EQ(model.pageCount(), 1);
    EXPECT_EQ(findAll(model, "r1").size(), 1u);
}

TEST(Events, TheReportHandlerChoosesThePassModeForItsRun) {
    LoggedReport r;
    bool twoPasses = true;
    // The flag is captured by reference, so changing it between runs changes the mode. The mode
    // set here must take effect in the same run, and the second run shows that an earlier choice
    // can be undone.
    r.report.setOnBeforePrint(
        [&](Report& rep) { rep.setPassMode(twoPasses ? PassMode::TwoPass : PassMode::OnePass); });
    generatePages(r.report);
    EXPECT_EQ(r.log.count("endFirstPass"), 1);
    r.log.clear();
    twoPasses = false;
    generatePages(r.report);
    EXPECT_EQ(r.log.count("endFirstPass"), 0);
}

// The register's anomaly colouring and per-row captions: settings changed by a band's handler
// apply to that print of the band.
TEST(Events, HandlersChangeCaptionsVisibilityAndColours) {
    auto rows = numberedRows(4);
    Report report("report");
    usePlainPage(report, 200);
    report.setPipeline(rows.get());
    Band& detail = report.addBand(BandKind::Detail, "detail", 5);
    auto& cell = detail.add<Shape>("cell", QRectF(0, 0, 50, 5));
    DataText& value = addField(detail, "value", "N");
    Label& note = addLabel(detail, "note", "", 0);
    note.setRect({60, 0, 40, 4});
    const int n = rows->fieldIndex("N");
    // Reads the pipeline's current row, which is the one about to be printed: "r3" without its
    // first letter is 3, so odd. Each property is set for odd and even rows alike, so no print
    // relies on what the previous one left.
    detail.setOnBeforePrint([&](Band&) {
        const bool odd = rows->value(n).toString().mid(1).toInt() % 2 == 1;
        cell.setFill(odd ? QColor(255, 0, 0) : QColor(255, 255, 255));
        value.setFontColour(odd ? Qt::white : Qt::black);
        note.setVisible(odd);
        // The caption is set even for hidden notes, so the absence of "odd r2" shows that
        // visibility alone suppresses the text.
        note.setCaption("odd " + rows->value(n).toString());
    });
    const PageModel model = generatePages(report);
    const auto rects = rectsOn(model, 0);
    ASSERT_EQ(rects.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Rows are counted from zero here, so i = 0 is r1, an odd row.
        const bool odd = i % 2 == 0;
        EXPECT_EQ(rects[i].fill, odd ? qRgb(255, 0, 0) : qRgb(255, 255, 255)) << i;
        const auto text = findText(model, QString("r%1").arg(i + 1));
        EXPECT_EQ(model.style(text->run->style).colour, odd ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    EXPECT_EQ(findAll(model, "odd r1").size(), 1u);
    EXPECT_EQ(findAll(model, "odd r3").size(), 1u);
    EXPECT_TRUE(findAll(model, "odd r2").empty());
}

// Lookup from the main report reaches into sub-reports, and a name of the wrong type gives null.
TEST(Events, ObjectsAreFoundByName) {
    LoggedReport r;
    EXPECT_NE(r.report.find<Band>("subRow"), nullptr);
    EXPECT_NE(r.report.find<DataText>("item"), nullptr);
    EXPECT_NE(r.report.find<SubReport>("sub"), nullptr);
    EXPECT_NE(r.report.component("item"), nullptr);
    EXPECT_EQ(r.report.find<Label>("item"), nullptr);
    EXPECT_EQ(r.report.component("missing"), nullptr);
    EXPECT_EQ(r.report.find<Report>("report"), &r.report);
    Band& detail = *r.report.band(BandKind::Detail);
    // Names are unique across the whole report: "item" already exists inside the sub-report, so
    // even another band may not reuse it. A second detail band is refused as well.
    EXPECT_THROW(detail.add<Label>("item"), ReportError);
    EXPECT_THROW(r.report.addBand(BandKind::Detail, "detail2", 5), ReportError);
    EXPECT_EQ(r.report.find<DataText>("item")->band(), r.report.find<Band>("subRow"));
}

} // namespace
