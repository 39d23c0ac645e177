/*
 * Writes page models built by hand to PDF files and examines the results with command-line PDF
 * tools. HandMadeModel collects styles, texts and shapes in a PageModel and measures each text
 * with the metrics of its style, so a style must be made before text uses it. writePdf puts the
 * file in a temporary directory; pdftoppm draws it for comparison with renderToImage, qpdf checks
 * its structure, and pdfinfo, pdffonts, pdfimages and pdftotext list what it holds. The
 * expectations therefore depend on the column layout and wording of those tools.
 */
#include "ExternalTools.h"
#include "support/BuildMachineTool.h"

#include "reportengine/Font.h"
#include "reportengine/PageModel.h"
#include "reportengine/Renderer.h"
#include "reportengine/TextMeasurer.h"
#include "reportengine/Units.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace r10::reportengine;
using r10::reportengine::test::run;

namespace {

// A page model built by hand: text runs in two styles, shapes and one image on A4 landscape.
class HandMadeModel {
public:
    HandMadeModel() : model_(QSizeF(297, 210), QStringLiteral("Hand made")) {
        model_.setSubject(QStringLiteral("Linha ABATE – 14/12/2026"));
        model_.setCreator(QStringLiteral("R10 tests"));
    }

    PageModel& model() { return model_; }

    std::uint16_t style(const Font& font, QRgb colour) {
        metrics_.push_back(std::make_unique<FontMetricsMm>(toQFont(font)));
        const FontMetricsMm& m = *metrics_.back();
        const std::uint16_t index =
            model_.internStyle(m.font(), colour, m.ascent(), m.lineHeight());
        // Should internStyle return an index it gave before, the newer metrics take over here and
        // the older ones remain owned by metrics_.
        metricsOf_[index] = metrics_.back().get();
        return index;
    }

    // A run of `text` in a cell at (left, top), `width` wide, measured as the layout measures.
    void text(Page& page, std::uint16_t style, const QString& text, double left, double top,
              double width, HAlign align = HAlign::Left) {
        TextRun run;
        run.rect = QRectF(left, top, width, model_.style(style).lineHeightMm);
        // Taken before the text is appended below, so it is the start of this run in the page's
        // shared text.
        run.textOffset = std::uint32_t(page.text.size());
        run.textLength = std::uint32_t(text.size());
        // at() throws for a style number that did not come from style().
        run.widthMm = float(metricsOf_.at(style)->width(text));
        run.style = style;
        run.align = align;
        page.text += text;
        page.items.emplace_back(run);
    }

private:
    PageModel model_;
    // Held by pointer so that the addresses in metricsOf_ stay good when the vector grows or the
    // whole object is moved, as it may be when twoPages returns it.
    std::vector<std::unique_ptr<FontMetricsMm>> metrics_;
    std::map<std::uint16_t, const FontMetricsMm*> metricsOf_;
};

// A logo: red with a transparent band across its middle.
QImage logo() {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(qRgb(200, 0, 0));
    // Rows 8 to 11 of 20. Drawn at 1 mm a pixel from 10 mm down the page, the band covers 18 to 22
    // mm.
    for (int y = 8; y < 12; ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

// Two pages with text in two styles and colours, a filled and framed rectangle, a line and the
// same image on both.
HandMadeModel twoPages() {
    HandMadeModel m;
    const std::uint16_t plain = m.style({"Arial", 10}, qRgb(0, 0, 0));
    const std::uint16_t bold = m.style({"Arial", 14, true}, qRgb(0, 0, 160));
    // One source for both pages, so that the writer can tell it is the same image and store it
    // once.
    const auto picture =
        std::make_shared<const ImageSource>(ImageSource{QRectF(0, 0, 40, 20), logo()});
    for (int p = 0; p < 2; ++p) {
        Page& page = m.model().addPage();
        page.items.emplace_back(ImageShape{QRectF(10, 10, 40, 20), picture});
        m.text(page, bold, QStringLiteral("Registro de pH em Meias Carcaças"), 60, 12, 200,
               HAlign::Right);
        page.items.emplace_back(
            RectShape{QRectF(20, 50, 120, 30), Pen{qRgb(0, 0, 0), 0.5f}, qRgb(255, 0, 0)});
        page.items.emplace_back(LineShape{QLineF(20, 100, 270, 100), Pen{qRgb(0, 128, 0), 1.0f}});
        m.text(page, plain, QStringLiteral("Página %1 de 2").arg(p + 1), 200, 190, 80,
               HAlign::Centre);
        m.text(page, plain, QStringLiteral("Câmara: 01 - Resfriamento (ação) \\ 100%"), 20, 110,
               200);
    }
    return m;
}

// Pixels of a page as the PDF reader draws it, `size` large.
QImage pdfPage(const QString& pdf, int page, QSize size) {
    const QString prefix = pdf + QStringLiteral("-page");
    // The tool counts pages from 1. Scaling to an exact size lets pixels be compared one to one,
    // and -singlefile keeps the page number out of the file name, which is then the prefix plus
    // .ppm.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-scale-to-x"), QString::number(size.width()),
         QStringLiteral("-scale-to-y"), QString::number(size.height()), QStringLiteral("-f"),
         QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-singlefile"), pdf, prefix});
    // Null if the tool wrote nothing; the size comparison in the test then fails.
    return QImage(prefix + QStringLiteral(".ppm"));
}

TEST(PdfWriter, PagesLookAsThePreviewDrawsThem) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    HandMadeModel m = twoPages();
    r10::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("hand.pdf"));
    writePdf(m.model(), path, m.model().title());

    const int dpi = 50;
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const QImage preview =
            renderToImage(m.model(), p, dpi).convertToFormat(QImage::Format_RGB32);
        const QImage printed =
            pdfPage(path, p + 1, preview.size()).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(printed.size(), preview.size());
        // Two renderers smooth edges each their own way; a primitive out of place, missing or
        // of another colour changes many pixels by far more.
        int differing = 0;
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x) {
                const QRgb a = preview.pixel(x, y);
                const QRgb b = printed.pixel(x, y);
                if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))}) > 100)
                    ++differing;
            }
        // At 50 dpi the page has about 241,000 pixels, so some 480 may differ, 0.2 percent.
        EXPECT_LT(differing, preview.width() * preview.height() / 500) << differing;
        // The fill, the line, the image and its transparent band, by their centres.
        auto at = [&](double xMm, double yMm) {
            // Turns millimetres into a pixel: 80 mm is 80 * 50 / 25.4 = 157.48, so column 157.
            return printed.pixel(int(xMm * dpi / kMmPerInch), int(yMm * dpi / kMmPerInch));
        };
        EXPECT_EQ(at(80, 65), qRgb(255, 0, 0));
        // The line is 1 mm thick, about two pixels, and smoothing may blend it with the paper;
        // hence a range instead of an exact colour.
        EXPECT_EQ(qGreen(at(150, 100)) > 100 && qRed(at(150, 100)) < 60, true);
        // 3 mm below the image's top, in the opaque red; the next point, 10 mm below the top, lies
        // in the transparent band and shows white paper.
        EXPECT_EQ(at(30, 13), qRgb(200, 0, 0));
        EXPECT_EQ(at(30, 20), qRgb(255, 255, 255));
    }
}

TEST(PdfWriter, FileIsSoundWithSubsetFontsAndOneSharedImage) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    HandMadeModel m = twoPages();
    r10::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("hand.pdf"));
    writePdf(m.model(), path, m.model().title());

    const QString checked = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_TRUE(checked.contains(QStringLiteral("No syntax or stream encoding errors found")))
        << qPrintable(checked);

    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    EXPECT_TRUE(info.contains(QStringLiteral("841.89 x 595.276 pts (A4)"))) << qPrintable(info);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Hand made\\n"))));
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Subject:\\s+Linha ABATE – 14/12/2026\\n"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+R10 tests\\n"))));

    // One subset a face (regular and bold), embedded, with a Unicode map.
    const QStringList fonts = run(QStringLiteral("pdffonts"), {path}).split(u'\n').mid(2);
    QStringList names;
    // The table's heading and the rule under it are already gone, dropped by mid(2).
    for (const QString& line : fonts) {
        if (line.isEmpty())
            continue;
        // A subset's name has six capitals and a plus sign before it. Arial is asked for, and
        // Liberation Sans is what the font lookup must yield. The three yes columns stand for
        // embedded, subset and Unicode map.
        EXPECT_TRUE(line.contains(QRegularExpression(
            QStringLiteral("^[A-Z]{6}\\+LiberationSans(-Bold)?\\s+CID TrueType\\s+Identity-H\\s+"
                           "yes\\s+yes\\s+yes\\s"))))
            << qPrintable(line);
        names << line.section(u' ', 0, 0);
    }
    EXPECT_EQ(names.size(), 2) << qPrintable(names.join(u','));

    // Both pages draw the same image object, with its transparency as a soft mask.
    const QStringList images =
        run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).split(u'\n').mid(2);
    QSet<QString> imageObjects;
    int masks = 0;
    for (const QString& line : images) {
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        // Skips the empty line left after the last line break and keeps index 10 in range.
        if (columns.size() < 11)
            continue;
        // Column 2 is the type and column 10 the object number; the set keeps one entry if both
        // pages name the same object.
        if (columns[2] == QStringLiteral("image"))
            imageObjects.insert(columns[10]);
        masks += columns[2] == QStringLiteral("smask");
    }
    EXPECT_EQ(imageObjects.size(), 1) << qPrintable(images.join(u'\n'));
    // The tool lists the mask once for each page that draws the image.
    EXPECT_EQ(masks, 2);
}

// A model without pages still makes a sound document: one blank page of its paper.
TEST(PdfWriter, NoPagesGiveOneBlankPage) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    const PageModel model(QSizeF(210, 297), QStringLiteral("Empty"));
    r10::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("empty.pdf"));
    writePdf(model, path, model.title());
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << qPrintable(info);
    EXPECT_TRUE(info.contains(QStringLiteral("595.276 x 841.89 pts (A4)"))) << qPrintable(info);
    EXPECT_TRUE(run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path})
                    .contains(QStringLiteral("No syntax or stream encoding errors found")));
}

// Every character comes back from the file as it went in, the characters that PDF strings
// escape and those beyond Latin-1 included; and each run sits where the layout measured it.
TEST(PdfWriter, TextIsExtractedAsWrittenWherePlaced) {
    R10_REQUIRE_BUILD_MACHINE_TOOLS();
    HandMadeModel m;
    const std::uint16_t plain = m.style({"Arial", 9}, qRgb(0, 0, 0));
    const std::uint16_t bold = m.style({"Arial", 9, true}, qRgb(90, 90, 90));
    QString all;
    // Starts after the space, and the next range after the no-break space, because -bbox splits
    // text into words and a line must stay one word.
    for (char16_t c = 0x21; c < 0x7F; ++c)
        all += QChar(c);
    for (char16_t c = 0xA1; c <= 0xFF; ++c)
        if (c != 0xAD) // a soft hyphen is not extracted
            all += QChar(c);
    all += QStringLiteral("€ΩЖ–—“”‰");
    QStringList lines;
    // 196 characters make seven lines, six of 30 and one of 16, placed 8 mm apart from 20 to 68
    // mm.
    for (qsizetype at = 0; at < all.size(); at += 30)
        lines << all.mid(at, 30);
    Page& page = m.model().addPage();
    for (int i = 0; i < lines.size(); ++i)
        m.text(page, i % 2 ? bold : plain, lines[i], 20, 20 + 8 * i, 150);
    m.text(page, plain, QStringLiteral("1.234.567,89"), 20, 150, 150, HAlign::Right);
    r10::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("text.pdf"));
    writePdf(m.model(), path, m.model().title());

    // -raw keeps the order in which the runs were written, and the form feed that ends the page is
    // dropped.
    const QStringList extracted =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")})
            .remove(u'\f')
            .split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(extracted, lines + QStringList{QStringLiteral("1.234.567,89")});

    // The right-aligned number ends at its cell's edge, the others start at theirs.
    const QString boxes =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    const QRegularExpression word(
        QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\"[^>]*>([^<]+)<"));
    int words = 0;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto match = it.next();
        const double xMin = match.captured(1).toDouble();
        const double xMax = match.captured(2).toDouble();
        // The ampersand entity is undone last; otherwise an ampersand followed by lt; would be
        // decoded a second time.
        const QString text = match.captured(3)
                                 .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                                 .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                                 .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                                 .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                                 .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        if (text == QStringLiteral("1.234.567,89")) {
            // 170 mm is the cell's left of 20 plus its width of 150.
            EXPECT_NEAR(xMax, pointsFromMm(170), pointsFromMm(0.01));
            ++words;
        } else if (lines.contains(text)) {
            EXPECT_NEAR(xMin, pointsFromMm(20), pointsFromMm(0.01)) << qPrintable(text);
            ++words;
        }
    }
    // Words that match nothing are passed over above, so this count is what catches a line that
    // was split or lost: seven lines and the number make 8.
    EXPECT_EQ(words, lines.size() + 1) << qPrintable(boxes.left(2000));
}

} // namespace
