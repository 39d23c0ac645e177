#include "reportengine/Renderer.h"

#include "platform/FileWriteError.h"
#include "platform/SafeFileWriter.h"
#include "reportengine/PdfDocument.h"
#include "reportengine/ReportError.h"
#include "reportengine/Units.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <chrono>
#include <cmath>
#include <thread>

namespace r10::reportengine {

namespace {

// Draws with the painter's state changed only when a primitive needs another font, pen or brush:
// every change is written into a PDF's content stream, so a page of black text in black frames
// keeps one pen throughout (text only needs the pen's colour).
class PageRenderer {
public:
    PageRenderer(const PageModel& model, const Page& page, QPainter& painter, double scale)
        : model_(model), page_(page), painter_(painter), scale_(scale) {
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(Qt::NoBrush);
    }

    void draw() {
        for (const Primitive& item : page_.items)
            std::visit([this](const auto& p) { drawItem(p); }, item);
    }

private:
    QRectF toDevice(const QRectF& r) const {
        return {r.x() * scale_, r.y() * scale_, r.width() * scale_, r.height() * scale_};
    }

    void usePen(const Pen& pen) {
        if (pen.widthMm <= 0) {
            if (penWidth_ != 0) {
                painter_.setPen(Qt::NoPen);
                penWidth_ = 0;
            }
            return;
        }
        if (pen.widthMm == penWidth_ && pen.colour == penColour_)
            return;
        QPen qpen(QColor::fromRgba(pen.colour), pen.widthMm * scale_);
        qpen.setJoinStyle(Qt::MiterJoin);
        qpen.setCapStyle(Qt::SquareCap);
        painter_.setPen(qpen);
        penWidth_ = pen.widthMm;
        penColour_ = pen.colour;
    }

    void useBrush(QRgb fill) {
        if (fill == brush_)
            return;
        if (qAlpha(fill) == 0)
            painter_.setBrush(Qt::NoBrush);
        else
            painter_.setBrush(QColor::fromRgba(fill));
        brush_ = fill;
    }

    void drawItem(const TextRun& run) {
        if (run.textLength == 0)
            return;
        const TextStyle& style = model_.style(run.style);
        if (run.style != currentStyle_) {
            painter_.setFont(style.font);
            currentStyle_ = run.style;
        }
        if (penWidth_ == 0 || penColour_ != style.colour) {
            painter_.setPen(QColor::fromRgba(style.colour));
            penWidth_ = -1; // a text pen: its width is not that of any frame
            penColour_ = style.colour;
        }
        double x = run.rect.left();
        if (run.align == HAlign::Right)
            x = run.rect.right() - run.widthMm;
        else if (run.align == HAlign::Centre)
            x = run.rect.left() + (run.rect.width() - run.widthMm) / 2;
        const QStringView text = page_.textOf(run);
        painter_.drawText(QPointF(x * scale_, (run.rect.top() + style.ascentMm) * scale_),
                          QString::fromRawData(text.data(), text.size()));
    }

    void drawItem(const RectShape& shape) {
        usePen(shape.pen);
        useBrush(shape.fill);
        if (shape.pen.widthMm <= 0 && qAlpha(shape.fill) == 0)
            return;
        painter_.drawRect(toDevice(shape.rect));
    }

    void drawItem(const LineShape& shape) {
        if (shape.pen.widthMm <= 0)
            return;
        usePen(shape.pen);
        const QLineF& l = shape.line;
        painter_.drawLine(
            QLineF(l.x1() * scale_, l.y1() * scale_, l.x2() * scale_, l.y2() * scale_));
    }

    void drawItem(const ImageShape& shape) {
        painter_.drawImage(toDevice(shape.rect), shape.picture->image, shape.picture->source);
    }

    const PageModel& model_;
    const Page& page_;
    QPainter& painter_;
    double scale_;
    int currentStyle_ = -1;
    // The pen set on the painter: width in mm (0: none, -1: a text pen) and colour.
    float penWidth_ = 0;
    QRgb penColour_ = 0;
    QRgb brush_ = 0;
};

QPageLayout layoutFor(const PageModel& model) {
    const QSizeF paper = model.paperSizeMm();
    const bool landscape = paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

namespace {

// Draws the pages `ranges` selects (every page when empty) on a paged device, one per sheet.
// `onPage`, when set, is told before each page is drawn.
void drawPages(const PageModel& model, const QPageRanges& ranges, QPagedPaintDevice& device,
               QPainter& painter, double scale, const PagePrintingHook& onPage = {}) {
    int total = 0;
    for (int i = 0; i < model.pageCount(); ++i)
        total += ranges.isEmpty() || ranges.contains(i + 1) ? 1 : 0;
    int printed = 0;
    for (int i = 0; i < model.pageCount(); ++i) {
        if (!ranges.isEmpty() && !ranges.contains(i + 1))
            continue;
        if (onPage)
            onPage(printed, total);
        if (printed > 0)
            device.newPage();
        renderPage(model, i, painter, scale);
        ++printed;
    }
}

// Runs `write` on a file that replaces `path` only once `write` has returned and every byte is
// on disk; a failure to write is a ReportError, and an exception leaves no file behind.
void writeThroughSafeFile(const QString& path, const std::function<void(QIODevice&)>& write) {
    try {
        platform::SafeFileWriter file(path);
        write(file.device());
        // A failed write (a full disk, a size limit) is reported by commit() with its reason.
        file.commit();
    } catch (const platform::FileWriteError& e) {
        throw ReportError(QString::fromStdString(e.what()));
    }
}

// The PDF of the pages `ranges` selects (every page when empty), through a file that replaces
// `path` only once it is complete. The document's title is `title`; its subject and creator are
// the model's.
void writePdfPages(const PageModel& model, const QString& path, const QString& title,
                   const QPageRanges& ranges) {
    std::vector<int> pages;
    for (int i = 0; i < model.pageCount(); ++i)
        if (ranges.isEmpty() || ranges.contains(i + 1))
            pages.push_back(i);
    writeThroughSafeFile(path, [&](QIODevice& out) { writePdfDocument(model, pages, title, out); });
}

} // namespace

void renderPage(const PageModel& model, int pageIndex, QPainter& painter,
                double devicePixelsPerMm) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Everything is drawn in pixels of the reference resolution, the unit fonts are sized in.
    const double reference = pixelsPerMm(kReferenceDpi);
    painter.scale(devicePixelsPerMm / reference, devicePixelsPerMm / reference);
    PageRenderer(model, model.page(pageIndex), painter, reference).draw();
    painter.restore();
}

void writePdf(const PageModel& model, const QString& path, const QString& title) {
    writePdfPages(model, path, title, {});
}

PageModel writePdfWhileGenerating(const QString& path, GenerateOptions options,
                                  const std::function<PageModel(const GenerateOptions&)>& generate,
                                  StreamedPdfTimes* times) {
    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    PageModel model;
    writeThroughSafeFile(path, [&](QIODevice& out) {
        // The run takes one core; the pages are built on the others, at least one.
        PdfDocumentWriter pdf(out, std::max(1, int(std::thread::hardware_concurrency()) - 1));
        options.pageSink = &pdf;
        const Clock::time_point start = Clock::now();
        model = generate(options);
        const Clock::time_point generated = Clock::now();
        pdf.finish(model, model.title());
        if (times) {
            times->generate = Seconds(generated - start).count();
            times->afterRun = Seconds(Clock::now() - generated).count();
            times->workers = Seconds(pdf.workerTime()).count();
        }
    });
    return model;
}

void printPages(const PageModel& model, QPrinter& printer, const PagePrintingHook& onPagePrinting) {
    if (printer.docName().isEmpty())
        printer.setDocName(model.title());
    // Printing to a file makes the same PDF, written as every output file is.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        writePdfPages(model, printer.outputFileName(), printer.docName(), printer.pageRanges());
        return;
    }
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(model));
    const QPageRanges ranges = printer.pageRanges();
    const double scale = pixelsPerMm(printer.resolution());
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Cannot start printing on \"%1\"")
                              .arg(printer.printerName().isEmpty() ? printer.outputFileName()
                                                                   : printer.printerName()));
    try {
        drawPages(model, ranges, printer, painter, scale, onPagePrinting);
    } catch (...) {
        // A stopped job is withdrawn, not sent with the pages drawn so far.
        printer.abort();
        painter.end();
        throw;
    }
    painter.end();
}

void writePng(const PageModel& model, int pageIndex, double dpi, const QString& path) {
    writeThroughSafeFile(path, [&](QIODevice& out) {
        if (!renderToImage(model, pageIndex, dpi).save(&out, "PNG"))
            throw ReportError(QStringLiteral("Cannot write the image file \"%1\"").arg(path));
    });
}

QImage renderToImage(const PageModel& model, int pageIndex, double dpi) {
    const double scale = pixelsPerMm(dpi);
    const QSizeF paper = model.paperSizeMm();
    QImage image(std::max(1, static_cast<int>(std::lround(paper.width() * scale))),
                 std::max(1, static_cast<int>(std::lround(paper.height() * scale))),
                 QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / kMmPerInch * 1000.0));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderPage(model, pageIndex, painter, scale);
    return image;
}

} // namespace r10::reportengine
