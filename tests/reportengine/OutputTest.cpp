/*
 * Checks what leaves the engine as PDF, printer output or image. One report fixture is generated
 * into a page model, which the tests write to a temporary folder and inspect with external PDF
 * tools, or render and inspect pixel by pixel. Other tests make each writer fail on purpose and
 * compare the folder afterwards, and measure where drawn text ends at several resolutions.
 */
#include "ExternalTools.h"
#include "Fixtures.h"
#include "ModelQueries.h"
#include "support/BuildMachineTool.h"

#include "reportengine/Generator.h"
#include "reportengine/Graphics.h"
#include "reportengine/Renderer.h"
#include "reportengine/ReportError.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QPageRanges>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace r10::reportengine;
using namespace r10::reportengine::test;

namespace {

// Three A4 landscape pages: a header with the title, rows with formatted values, and a red box.
struct A4Report {
    // Declared before the report, which holds a plain pointer to it, so that it is destroyed after
    // the report.
    std::unique_ptr<MemoryPipeline> rows;
    Report report{"register"};

    // Sets no paper size or margins, so the tests rely on the defaults: A4 landscape with 6.35 mm
    // margins. That leaves 197.3 mm of height, less 20 for the header: 35 rows of 5 mm a page, and
    // 90 rows make 35 + 35 + 20 on three pages.
    A4Report() {
        std::vector<MemoryPipeline::Row> data;
        for (int i = 0; i < 90; ++i)
            data.push_back({QString("Câmara %1").arg(i + 1), 1234.5 + i});
        rows =
            std::make_unique<MemoryPipeline>("rows", QStringList{"NAME", "VALUE"}, std::move(data));
        report.setPipeline(rows.get());
        report.setDocumentTitle("Report");
        report.setDocumentSubject("Linha ABATE (1) – abate de 14/12/2026");
        report.setDocumentCreator("Módulo R10");
        Band& header = report.addBand(BandKind::PageHeader, "header", 20);
        // The right edge, 150 + 134.3 = 284.3 mm, is the printable width: 297 less two margins of
        // 6.35.
        auto& title = header.add<Label>("title", QRectF(150, 5, 134.3, 8));
        title.setCaption("Registro de pH em Meias Carcaças");
        title.setFont({"Arial", 14, true});
        title.setAlignment(HAlign::Right);
        auto& box = header.add<Shape>("box", QRectF(10, 5, 20, 10));
        box.setFill(QColor(255, 0, 0));
        Band& detail = report.addBand(BandKind::Detail, "detail", 5);
        addField(detail, "name", "NAME");
        auto& value = detail.add<DataText>("value", QRectF(50, 0, 30, 4));
        value.setField("VALUE");
        // The comma and dot in the pattern stand for grouping and decimals, not for the characters
        // printed: 1234.5 comes out as 1.234,50.
        value.setDisplayFormat("#,0.00;-#,0.00");
        value.setAlignment(HAlign::Right);
    }
};

TEST(Pdf, OpensWithTheExpectedPagesSizeMetadataTextAndEmbeddedFonts) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    A4Report r;
    const PageModel model = generatePages(r.report);
    ASSERT_EQ(model.pageCount(), 3);
    r10::test::TempDir dir;
    const QString path = dir.file("register.pdf");
    writePdf(model, path, model.title());

    const QString info = run("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << qPrintable(info);
    // 297 by 210 mm in points of 1/72 inch, width first because the page is landscape.
    EXPECT_TRUE(info.contains("841.89 x 595.276 pts (A4)")) << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Report\\n"))) << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression("Subject:\\s+Linha ABATE \\(1\\) – abate de "
                                                 "14/12/2026\\n")))
        << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Módulo R10\\n"))) << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression("CreationDate:\\s+\\S"))) << qPrintable(info);

    const QString text = run("pdftotext", {"-layout", path, "-"});
    EXPECT_TRUE(text.contains("Registro de pH em Meias Carcaças")) << qPrintable(text.left(500));
    // The space after the number keeps "Câmara 10" from matching.
    EXPECT_TRUE(text.contains("Câmara 1 ")) << qPrintable(text.left(500));
    EXPECT_TRUE(text.contains("1.234,50"));
    EXPECT_TRUE(text.contains("Câmara 90"));
    // The last row's value, 1234.5 + 89.
    EXPECT_TRUE(text.contains("1.323,50"));

    const QString fonts = run("pdffonts", {path});
    // The report asks for Arial; the test expects the metric-compatible Liberation Sans to be
    // embedded in its place.
    EXPECT_TRUE(fonts.contains("LiberationSans")) << qPrintable(fonts);
    for (const QString& line : fonts.split('\n')) {
        if (line.contains("Liberation")) {
            // Columns emb, sub, uni: embedded, and mapped to Unicode so the text stays searchable.
            EXPECT_TRUE(line.contains(QRegularExpression("\\s+yes\\s+(yes|no)\\s+yes\\s+")))
                << qPrintable(line);
        }
    }
}

// Every way the engine writes a file (PDF, printing to a PDF file as the print dialog's "print to
// file" does, a page image) refuses a target that is no regular file and reports a failed write;
// the file that was there stays as it was.
TEST(Output, FilesThatCannotBeWrittenAreReportedAndTheEarlierFileStays) {
    A4Report r;
    const PageModel model = generatePages(r.report);
    r10::test::TempDir dir;
    const QString earlier = dir.file("earlier.pdf");
    writePdf(model, earlier, model.title());
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    const std::function<void(const QString&)> writers[] = {
        [&](const QString& path) { writePdf(model, path, "Report"); },
        [&](const QString& path) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printPages(model, printer);
        },
        [&](const QString& path) { writePng(model, 0, 96, path); },
    };
    for (const auto& write : writers) {
        // Three ways to fail: a folder that doesn't exist, a device that can be opened but reports
        // no space on every write, and a path that is itself a folder.
        for (const QString& target : {QStringLiteral("/nonexistent-folder/r.pdf"),
                                      QStringLiteral("/dev/full"), dir.path()}) {
            SCOPED_TRACE(target.toStdString());
            EXPECT_THROW(write(target), ReportError);
        }
        // After its failures the same writer must still succeed on an ordinary path. From the
        // second writer on, this also replaces an existing file.
        write(earlier + ".new");
        EXPECT_TRUE(QFile::exists(earlier + ".new"));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    const QStringList expected{"earlier.pdf", "earlier.pdf.new"};
    // The exact listing also catches temporary files left behind by a failed write.
    EXPECT_EQ(dir.names(), expected);
}

TEST(Printer, PrintsThePagesOfItsRanges) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    A4Report r;
    const PageModel model = generatePages(r.report);
    r10::test::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file("printed.pdf"));
    QPageRanges ranges;
    // Printer ranges count from 1 and the model from 0, so these are model pages 1 and 2.
    ranges.addRange(2, 3);
    printer.setPageRanges(ranges);
    printPages(model, printer);
    // The job takes its name from the document title, as the test sets none on the printer.
    EXPECT_EQ(printer.docName(), "Report");
    const QString info = run("pdfinfo", {dir.file("printed.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << qPrintable(info);
    EXPECT_TRUE(info.contains("841.89 x 595.276 pts (A4)")) << qPrintable(info);
    const QString firstOfPage2 = textList(model, 1).at(1); // after the title
    ASSERT_TRUE(firstOfPage2.startsWith("Câmara"));
    const QString printed = run("pdftotext", {"-f", "1", "-l", "1", dir.file("printed.pdf"), "-"});
    // The first printed page must be the model's second, which opens with row 36. The line ends in
    // both checks make the numbers match whole: without them "Câmara 1" would also be found in
    // "Câmara 10" to "Câmara 19".
    EXPECT_TRUE(printed.contains(firstOfPage2 + "\n")) << qPrintable(printed.left(300));
    EXPECT_FALSE(printed.contains("Câmara 1\n"));
}

TEST(Image, RendersAPageAtAnyZoom) {
    A4Report r;
    const PageModel model = generatePages(r.report);
    for (double dpi : {48.0, 96.0, 150.0}) {
        const QImage image = renderToImage(model, 0, dpi);
        // At 96 dpi the width is 297 * 96 / 25.4 = 1122.5, rounded to 1123 pixels.
        EXPECT_EQ(image.width(), qRound(297 * dpi / 25.4)) << dpi;
        EXPECT_EQ(image.height(), qRound(210 * dpi / 25.4)) << dpi;
        // The red box of the header, inside the page's margins.
        const QPointF box = rectsOn(model, 0).at(0).rect.center();
        // The box's centre lies at 10 + 20/2 = 20 and 5 + 10/2 = 10 mm inside the band, and the
        // margin is added to both.
        EXPECT_EQ(box, QPointF(6.35 + 20, 6.35 + 10));
        const QPoint centre(qRound(box.x() * dpi / 25.4), qRound(box.y() * dpi / 25.4));
        EXPECT_EQ(image.pixel(centre), qRgb(255, 0, 0)) << dpi;
        // Pixel 2 is about 1 mm from the edge even at 48 dpi, well within the margin, so it shows
        // bare paper.
        EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255)) << dpi;
    }
}

// Right edge, in mm, of the ink in a strip of the image.
double inkRight(const QImage& image, const QRectF& stripMm, double dpi) {
    const double k = dpi / 25.4;
    const int top = int(stripMm.top() * k);
    const int bottom = int(stripMm.bottom() * k);
    // Starts at -1 so that a strip without ink gives 0. The 1 added at the end turns the index of
    // the last dark pixel into its right edge.
    int right = -1;
    for (int y = top; y <= bottom; ++y) {
        // Runs to the image's edge, whatever the strip's width, so nothing else may be printed to
        // the right of the text.
        for (int x = int(stripMm.left() * k); x < image.width(); ++x) {
            // Only pixels darker than mid grey count, which leaves out the faint fringe of
            // smoothed glyphs.
            if (qGray(image.pixel(x, y)) < 128)
                right = std::max(right, x);
        }
    }
    return (right + 1) / k;
}

// Where a glyph lands must not depend on the device: a line measured once is drawn as long on a
// 96 dpi preview as in a 1200 dpi PDF, so right-aligned numbers end at their cell's edge.
TEST(Image, TextIsDrawnAsLongAsItWasMeasuredAtEveryResolution) {
    Report report("report");
    usePlainPage(report, 50);
    Band& title = report.addBand(BandKind::Title, "title", 30);
    auto& left = title.add<Label>("left", QRectF(10, 5, 150, 5));
    // Both captions end in "H", whose upright stem gives the ink a sharp right edge to measure.
    left.setCaption("Registro de pH em Meias Carcaças - Câmara 12 - Lote 345 - Banda A H");
    left.setFont({"Arial", 7});
    auto& right = title.add<Label>("right", QRectF(10, 15, 150, 5));
    right.setCaption("1.234.567,89 H");
    right.setFont({"Arial", 7});
    right.setAlignment(HAlign::Right);
    const PageModel model = generatePages(report);
    const auto leftRun = findText(model, left.caption());
    ASSERT_TRUE(leftRun);
    // Measured once from the model, before any rendering, so each resolution is held to the same
    // length.
    const double measuredEnd = leftRun->rect.left() + leftRun->run->widthMm;
    for (double dpi : {96.0, 200.0, 600.0}) {
        const QImage image = renderToImage(model, 0, dpi);
        // One pixel is 0.26 mm at 96 dpi but 0.04 mm at 600, so the check tightens as the
        // resolution rises.
        const double pixel = 25.4 / dpi;
        // The final "H" ends 0.2 mm before its advance; allow that and one device pixel.
        EXPECT_NEAR(inkRight(image, {0, 5, 200, 3}, dpi), measuredEnd - 0.2, 0.05 + pixel) << dpi;
        // The right-aligned label ends at 10 + 150 = 160 mm. Its strip, 15 to 18 mm down, keeps
        // clear of the other label at 5 mm.
        EXPECT_NEAR(inkRight(image, {0, 15, 200, 3}, dpi), 160 - 0.2, 0.05 + pixel) << dpi;
    }
}

} // namespace
