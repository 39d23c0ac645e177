#include "framework/PageViewer.h"

#include "reportengine/Generator.h"
#include "reportengine/Renderer.h"
#include "reportengine/Report.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace r10::framework {

namespace {

constexpr double kMmPerInch = 25.4;
// The smallest scale the view goes down to, so a tiny window still draws a page.
constexpr double kMinPixelsPerMm = 0.05;
// How often generation lets the window handle its events: often enough for page turns and
// clicks to feel immediate, seldom enough to cost the run next to nothing.
constexpr qint64 kEventIntervalMs = 10;

// Ends a run from inside its progress hooks when the user cancels it.
struct GenerationCancelled {};

} // namespace

PageViewer::PageViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    // The vertical bar is always there, so fitting the page width never makes it appear and
    // change the width it was fitted to.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kScrollStep);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    // The keys of the page box move the view; the viewer itself never takes the focus.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
}

PageViewer::~PageViewer() = default;

void PageViewer::SetReport(reportengine::Report* report) {
    if (generating_)
        return; // the run in progress owns the pages
    report_ = report;
    pages_ = {};
    generated_ = false;
    pageIndex_ = -1;
    rendered_ = {};
    renderedIndex_ = -1;
    UpdateScrollBars();
    viewport()->update();
    emit pagesMade();
}

void PageViewer::PrintToDevices() {
    if (!report_ || generating_)
        return;
    SetReport(report_);
    reportengine::GenerateOptions options;
    options.onProgress = [this](const reportengine::GenerationProgress& progress) {
        SetStatus(reportengine::progressText(*report_, progress));
        KeepResponsive(false);
    };
    options.onPagesReady = [this](const reportengine::PageModel& pages, int readyPages) {
        PagesReady(pages, readyPages);
    };
    // A page that waits for a statement of the run lets the window answer meanwhile.
    options.whileWaiting = [this] { KeepResponsive(false); };
    cancelRequested_ = false;
    sinceEvents_.start();
    // The viewer's state while generating ends with the run, however it ends.
    struct EndGeneration {
        PageViewer& viewer;
        ~EndGeneration() {
            viewer.generating_ = nullptr;
            viewer.readyPages_ = 0;
            viewer.cancelRequested_ = false;
            viewer.rendered_ = {};
            viewer.renderedIndex_ = -1;
            emit viewer.generatingChanged(false);
        }
    };
    emit generatingChanged(true);
    try {
        const EndGeneration end{*this};
        pages_ = reportengine::generatePages(*report_, options);
    } catch (const GenerationCancelled&) {
        ShowNoPage();
        SetStatus(QString());
        return;
    } catch (...) {
        ShowNoPage();
        throw;
    }
    if (pages_.title().isEmpty())
        pages_.setTitle(report_->documentTitle());
    ShowGenerated();
}

void PageViewer::CancelGeneration() {
    if (generating_)
        cancelRequested_ = true;
}

void PageViewer::PagesReady(const reportengine::PageModel& pages, int readyPages) {
    const bool more = generating_ != &pages || readyPages > readyPages_;
    generating_ = &pages;
    readyPages_ = readyPages;
    const bool first = pageIndex_ < 0;
    if (first)
        ShowPage(0);
    if (more)
        emit pagesMade();
    if (first) {
        // The first page is shown at once, before the run goes on.
        viewport()->repaint();
        KeepResponsive(true);
        return;
    }
    KeepResponsive(false);
}

void PageViewer::KeepResponsive(bool now) {
    // Only once the first page is on view: before that, there is nothing to look at.
    if (pageIndex_ < 0)
        return;
    if (!now && !sinceEvents_.hasExpired(kEventIntervalMs))
        return;
    QCoreApplication::processEvents();
    sinceEvents_.restart();
    if (cancelRequested_)
        throw GenerationCancelled{};
}

void PageViewer::ShowNoPage() {
    pageIndex_ = -1;
    UpdateScrollBars();
    viewport()->update();
    emit pagesMade();
}

void PageViewer::SetPages(reportengine::PageModel pages) {
    SetReport(nullptr);
    pages_ = std::move(pages);
    ShowGenerated();
}

void PageViewer::ShowGenerated() {
    generated_ = true;
    if (pages_.pageCount() > 0) {
        if (pageIndex_ >= 0 && pageIndex_ < pages_.pageCount()) {
            // The page the user turned to while the rest were made stays on view, now with
            // the page count known.
            UpdateScrollBars();
            viewport()->update();
            ShowPageStatus();
            emit pageChanged();
        } else {
            pageIndex_ = -1;
            ShowPage(0);
        }
    } else {
        SetStatus(QStringLiteral("Relatório sem páginas"));
        UpdateScrollBars();
        viewport()->update();
    }
    emit pagesMade();
}

void PageViewer::FirstPage() {
    GotoPage(1);
}

void PageViewer::PriorPage() {
    GotoPage(AbsolutePageNo() - 1);
}

void PageViewer::NextPage() {
    GotoPage(AbsolutePageNo() + 1);
}

void PageViewer::LastPage() {
    GotoPage(PageCount());
}

void PageViewer::GotoPage(int page) {
    if (PageCount() == 0)
        return;
    ShowPage(std::clamp(page, 1, PageCount()) - 1);
}

void PageViewer::ShowPage(int index) {
    if (index == pageIndex_)
        return;
    pageIndex_ = index;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    ShowPageStatus();
    emit pageChanged();
}

void PageViewer::SetZoomSetting(ZoomSetting setting) {
    zoomSetting_ = setting;
    UpdateScrollBars();
    viewport()->update();
}

void PageViewer::SetZoomPercentage(int percent) {
    zoomPercentage_ = std::max(1, percent);
    SetZoomSetting(ZoomSetting::zsPercentage);
}

double PageViewer::PixelsPerMm() const {
    const QSizeF paper = Pages().paperSizeMm();
    const QSize view = viewport()->size();
    const double actualSize = logicalDpiX() / kMmPerInch;
    if (zoomSetting_ == ZoomSetting::zsPercentage || paper.width() <= 0 || paper.height() <= 0)
        return std::max(kMinPixelsPerMm, actualSize * zoomPercentage_ / 100.0);
    const double widthFit = (view.width() - 2 * kGap) / paper.width();
    const double heightFit = (view.height() - 2 * kGap) / paper.height();
    const double fit =
        zoomSetting_ == ZoomSetting::zsPageWidth ? widthFit : std::min(widthFit, heightFit);
    return std::max(kMinPixelsPerMm, fit);
}

QSize PageViewer::PageSizePixels() const {
    const QSizeF paper = Pages().paperSizeMm();
    const double scale = PixelsPerMm();
    return {std::max(1, static_cast<int>(std::lround(paper.width() * scale))),
            std::max(1, static_cast<int>(std::lround(paper.height() * scale)))};
}

void PageViewer::UpdateScrollBars() {
    const QSize view = viewport()->size();
    const QSize content = pageIndex_ < 0 ? QSize() : PageSizePixels() + QSize(2 * kGap, 2 * kGap);
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(std::max(1, view.height()));
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(std::max(1, view.width()));
}

int PageViewer::VerticalPosition() const {
    return verticalScrollBar()->value();
}

void PageViewer::SetVerticalPosition(int position) {
    verticalScrollBar()->setValue(position);
}

int PageViewer::VerticalLimit() const {
    return verticalScrollBar()->maximum();
}

int PageViewer::HorizontalPosition() const {
    return horizontalScrollBar()->value();
}

void PageViewer::SetHorizontalPosition(int position) {
    horizontalScrollBar()->setValue(position);
}

const QImage& PageViewer::RenderedPage() {
    if (pageIndex_ < 0) {
        rendered_ = {};
        renderedIndex_ = -1;
        return rendered_;
    }
    const double scale = PixelsPerMm();
    const double ratio = devicePixelRatioF();
    if (renderedIndex_ == pageIndex_ && renderedScale_ == scale &&
        rendered_.devicePixelRatio() == ratio)
        return rendered_;
    // Drawn from the page model at the device's own resolution, never a scaled bitmap.
    const QSize size = PageSizePixels();
    QImage image(static_cast<int>(std::lround(size.width() * ratio)),
                 static_cast<int>(std::lround(size.height() * ratio)), QImage::Format_RGB32);
    // The image reports the resolution it is drawn at, so text sized in points comes out at the
    // size the layout measured.
    const int dotsPerMeter = static_cast<int>(std::lround(scale * ratio * 1000.0));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(palette().color(QPalette::Base));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        reportengine::renderPage(Pages(), pageIndex_, painter, scale * ratio);
    }
    image.setDevicePixelRatio(ratio);
    rendered_ = std::move(image);
    renderedIndex_ = pageIndex_;
    renderedScale_ = scale;
    return rendered_;
}

void PageViewer::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (pageIndex_ < 0)
        return;
    const QImage& page = RenderedPage();
    const QSize size = PageSizePixels();
    const QPoint origin = PageOrigin(size);
    painter.drawImage(origin, page);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(QRect(origin - QPoint(1, 1), size + QSize(1, 1)));
    if (highlightSource_)
        PaintHighlights(painter, origin);
}

QPoint PageViewer::PageOrigin(QSize pageSize) const {
    const int contentWidth = pageSize.width() + 2 * kGap;
    const int x = contentWidth < viewport()->width() ? (viewport()->width() - pageSize.width()) / 2
                                                     : kGap - HorizontalPosition();
    return {x, kGap - VerticalPosition()};
}

void PageViewer::PaintHighlights(QPainter& painter, QPoint origin) {
    // Translucent, so the text under a box stays readable; the current box is stronger and
    // framed, so it is found at a glance among the others.
    static const QColor kFill(255, 210, 0, 90);
    static const QColor kCurrentFill(255, 120, 0, 110);
    static const QColor kCurrentFrame(220, 80, 0);
    const double scale = PixelsPerMm();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PageHighlight& highlight : highlightSource_(pageIndex_)) {
        const QRectF& box = highlight.boxMm;
        const QRectF area = QRectF(origin.x() + box.left() * scale, origin.y() + box.top() * scale,
                                   box.width() * scale, box.height() * scale)
                                .adjusted(-1, -1, 1, 1);
        painter.fillRect(area, highlight.current ? kCurrentFill : kFill);
        if (highlight.current) {
            painter.setPen(QPen(kCurrentFrame, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(area);
        }
    }
}

void PageViewer::SetHighlightSource(HighlightSource source) {
    highlightSource_ = std::move(source);
    viewport()->update();
}

void PageViewer::UpdateHighlights() {
    viewport()->update();
}

void PageViewer::ScrollToHeight(double topMm) {
    if (pageIndex_ < 0)
        return;
    // A few pixels above it stay in view, so the line that starts there is not cut by the edge.
    constexpr int kAbove = 4;
    SetVerticalPosition(kGap + static_cast<int>(std::lround(topMm * PixelsPerMm())) - kAbove);
}

void PageViewer::ScrollToBox(const QRectF& boxMm) {
    if (pageIndex_ < 0)
        return;
    const double scale = PixelsPerMm();
    const QSize view = viewport()->size();
    const int top = kGap + static_cast<int>(std::lround(boxMm.top() * scale));
    const int bottom = kGap + static_cast<int>(std::lround(boxMm.bottom() * scale));
    const int position = VerticalPosition();
    if (top < position || bottom > position + view.height())
        SetVerticalPosition(top - view.height() / 3);
    const int left = kGap + static_cast<int>(std::lround(boxMm.left() * scale));
    const int right = kGap + static_cast<int>(std::lround(boxMm.right() * scale));
    const int across = HorizontalPosition();
    if (left < across || right > across + view.width())
        SetHorizontalPosition(left - view.width() / 3);
}

void PageViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void PageViewer::scrollContentsBy(int, int) {
    viewport()->update();
}

void PageViewer::SetStatus(const QString& status) {
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged();
}

void PageViewer::ShowPageStatus() {
    if (generating_)
        return; // the run's progress stays in the status strip until it ends
    SetStatus(QStringLiteral("Página %1 de %2").arg(AbsolutePageNo()).arg(PageCount()));
}

bool PageViewer::Print() {
    if (generating_)
        return false; // the pages made so far are not the whole report
    if (!generated_)
        PrintToDevices();
    if (PageCount() == 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(pages_.title());
    if (!ExecutePrintDialog(printer, this, PageCount()))
        return false;
    reportengine::printPages(pages_, printer);
    ShowPageStatus();
    return true;
}

void PageViewer::SaveAsPdf(const QString& path) {
    if (generating_)
        throw std::runtime_error("O relatório ainda está sendo gerado");
    if (!generated_)
        PrintToDevices();
    if (PageCount() == 0)
        throw std::runtime_error("O relatório não tem páginas para salvar");
    reportengine::writePdf(pages_, path, pages_.title());
}

} // namespace r10::framework
