// A PDF written while the report is generated: it holds what the PDF of the finished model holds,
// the texts that wait for the page count drawn in their place in the order, and a run that fails
// leaves no file.

#include "ExternalTools.h"
#include "Fixtures.h"
#include "support/BuildMachineTool.h"

#include "reportengine/Generator.h"
#include "reportengine/Graphics.h"
#include "reportengine/Renderer.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

// 150 rows of 4 mm on pages of 100 mm: the count of pages is known only when the rows end. The
// footer prints a label, "Page N of M", the page count alone and another label, in that order on
// one line, over a half-transparent band: the texts that wait for the count sit between others.
struct CountedReport {
    std::unique_ptr<MemoryPipeline> rows = numberedRows(150);
    Report report{"counted"};

    explicit CountedReport(PassMode mode) {
        usePlainPage(report, 100);
        report.setPassMode(mode);
        report.setPipeline(rows.get());
        addField(report.addBand(BandKind::Detail, "row", 4), "value", "N");
        Band& footer = report.addBand(BandKind::PageFooter, "footer", 10);
        footer.add<Shape>("band", QRectF(0, 0, 200, 6)).setFill(QColor(0, 0, 200, 90));
        addLabel(footer, "left", "Emitted by the tests");
        footer.add<SystemVariable>("pageDesc", QRectF(60, 0, 60, 5))
            .setVariable(SystemVariableKind::PageNofM);
        footer.add<SystemVariable>("pages", QRectF(120, 0, 20, 5))
            .setVariable(SystemVariableKind::PageCount);
        addLabel(footer, "right", "end of footer").setRect(QRectF(150, 0, 50, 4));
    }
};

std::string pdfText(const QString& mode, const QString& path) {
    return run(QStringLiteral("pdftotext"), {mode, path, QStringLiteral("-")}).toStdString();
}

struct Case {
    const char* name;
    PassMode mode;
};

class StreamedPdf : public ::testing::TestWithParam<Case> {};

// The streamed file has the text of the whole-model file, in the layout and in the order of the
// content streams, and is sound; the pages it wrote are no longer held by the model.
TEST_P(StreamedPdf, HoldsWhatTheFinishedModelsPdfHolds) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    r10::test::TempDir dir;
    const QString whole = dir.file(QStringLiteral("whole.pdf"));
    const QString streamed = dir.file(QStringLiteral("streamed.pdf"));
    {
        CountedReport r(GetParam().mode);
        const PageModel model = generatePages(r.report);
        ASSERT_GT(model.pageCount(), 3);
        writePdf(model, whole, model.title());
    }
    CountedReport r(GetParam().mode);
    int pagesSeen = 0;
    GenerateOptions options;
    options.onProgress = [&](const GenerationProgress& progress) { pagesSeen = progress.pages; };
    const PageModel model = writePdfWhileGenerating(
        streamed, options, [&](const GenerateOptions& o) { return generatePages(r.report, o); });

    EXPECT_EQ(pagesSeen, model.pageCount()); // the caller's options still apply
    for (int p = 0; p < model.pageCount(); ++p)
        EXPECT_TRUE(model.page(p).items.empty() && model.page(p).text.isEmpty()) << p;
    const std::string layout = pdfText(QStringLiteral("-layout"), streamed);
    EXPECT_EQ(layout, pdfText(QStringLiteral("-layout"), whole));
    EXPECT_EQ(pdfText(QStringLiteral("-raw"), streamed), pdfText(QStringLiteral("-raw"), whole));
    const std::string last = QStringLiteral("Page %1 of %1").arg(model.pageCount()).toStdString();
    EXPECT_NE(layout.find(last), std::string::npos) << layout;
    EXPECT_TRUE(run(QStringLiteral("qpdf"), {QStringLiteral("--check"), streamed})
                    .contains(QStringLiteral("No syntax or stream encoding errors found")));
    const QString fonts = run(QStringLiteral("pdffonts"), {streamed});
    EXPECT_TRUE(fonts.contains(QStringLiteral("CID TrueType      Identity-H       yes yes yes")))
        << qPrintable(fonts);
}

INSTANTIATE_TEST_SUITE_P(Passes, StreamedPdf,
                         ::testing::Values(Case{"OnePass", PassMode::OnePass},
                                           Case{"TwoPass", PassMode::TwoPass}),
                         [](const auto& info) { return std::string(info.param.name); });

// A handler that throws after pages were written ends the run: no file, no temporary, and a file
// already at the target stays as it was.
TEST(StreamedPdfFailure, ARunThatThrowsLeavesNoFile) {
    for (const bool existing : {false, true}) {
        r10::test::TempDir dir;
        const QString path = dir.file(QStringLiteral("report.pdf"));
        if (existing) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("earlier");
        }
        CountedReport r(PassMode::OnePass);
        int rows = 0;
        r.report.band(BandKind::Detail)->setOnBeforePrint([&](Band&) {
            if (++rows == 120)
                throw std::runtime_error("handler failed");
        });
        int pagesTaken = 0;
        GenerateOptions options;
        options.onProgress = [&](const GenerationProgress& progress) {
            pagesTaken = progress.pages;
        };
        EXPECT_THROW(writePdfWhileGenerating(
                         path, options,
                         [&](const GenerateOptions& o) { return generatePages(r.report, o); }),
                     std::runtime_error);
        EXPECT_GT(pagesTaken, 2); // pages had gone to the writer
        if (existing) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("earlier"));
            EXPECT_EQ(dir.names(), QStringList{QStringLiteral("report.pdf")});
        } else {
            EXPECT_TRUE(dir.names().isEmpty()) << qPrintable(dir.names().join(u' '));
        }
    }
}

} // namespace
