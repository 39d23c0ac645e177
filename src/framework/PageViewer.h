#pragma once

// The page viewer of the preview window: generates a report's pages and shows one page at a
// time, with navigation, zoom, a status text, printing and saving as PDF.
//
// The page on view is rendered from the page model at the zoom's own resolution (times the
// screen's device pixel ratio), so text and lines stay sharp at every zoom; the rendered page is
// kept until the page, the zoom or the view size changes. The page sits on a background in the
// button-shadow colour with kGap pixels of dead space around it; the scroll bars move over the
// page and its dead space.
//
// Page numbers are absolute, counted from 1 over the whole report; AbsolutePageNo() is 0 while
// there are no pages. GotoPage clamps to the first and last page; previous page on the first
// page and next page on the last do nothing. pageChanged() is raised when the page on view
// changes, statusChanged() when Status() changes: "Gerando página N" (or "Calculando página N"
// in the counting pass) while generating, then "Página N de M" for the page on view.
//
// Generation runs on the GUI thread and keeps the window alive: the first page shows as soon as
// it is final, and the user can turn the pages made so far, zoom and scroll while the rest are
// made (a page count in the report's footers reads "…" until it is known). Printing and saving
// wait for the end (Print and SaveAsPdf refuse while generating); CancelGeneration() ends the
// run at the next page and leaves the viewer without pages. generatingChanged() tells when a run
// starts and ends; pagesMade() when PageCount() or the pages themselves changed (more pages made,
// the run's end, new pages or none).
//
// Boxes on the pages can be highlighted (found text, for one) by a highlight source that the
// viewer asks for the boxes of the page on view whenever it paints; they are drawn over the
// rendered page, so changing them costs no new rendering.

#include "framework/PrintDialog.h"
#include "reportengine/PageModel.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QPrinter;

namespace r10::reportengine {
class Report;
}

namespace r10::framework {

enum class ZoomSetting {
    zsPageWidth,  // the page's width fills the view
    zsWholePage,  // the whole page fits the view
    zsPercentage, // ZoomPercentage() of the paper's real size on the screen
};

// A box drawn translucent over a page; the current one stands out.
struct PageHighlight {
    QRectF boxMm;
    bool current = false;
};

class PageViewer : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr int kGap = 30;       // pixels of dead space around the page
    static constexpr int kScrollStep = 8; // pixels per scroll step

    explicit PageViewer(QWidget* parent = nullptr);
    ~PageViewer() override;

    // The report whose pages the viewer shows; setting it drops pages generated before. The
    // viewer does not own it.
    void SetReport(reportengine::Report* report);
    reportengine::Report* Report() const { return report_; }

    // Generates the report's pages and shows the first one. Failures of the report engine pass
    // through and leave the viewer without pages. Without a report it does nothing.
    void PrintToDevices();
    bool Generated() const { return generated_; }
    bool Generating() const { return generating_ != nullptr; }
    void CancelGeneration();
    // Shows pages generated elsewhere, without a report: PrintToDevices keeps them.
    void SetPages(reportengine::PageModel pages);
    // The pages on view: while generating, those made so far (PageCount() of them are final).
    const reportengine::PageModel& Pages() const { return generating_ ? *generating_ : pages_; }
    int PageCount() const { return generating_ ? readyPages_ : pages_.pageCount(); }

    int AbsolutePageNo() const { return pageIndex_ + 1; }
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();
    void GotoPage(int page);

    ZoomSetting GetZoomSetting() const { return zoomSetting_; }
    void SetZoomSetting(ZoomSetting setting);
    int ZoomPercentage() const { return zoomPercentage_; }
    // Also makes the zoom setting zsPercentage. Values below 1 count as 1.
    void SetZoomPercentage(int percent);
    // Screen pixels per millimetre of paper at the current zoom and view size.
    double PixelsPerMm() const;

    const QString& Status() const { return status_; }

    // The boxes to highlight on page `pageIndex` (from 0); empty: no highlights.
    using HighlightSource = std::function<std::vector<PageHighlight>(int pageIndex)>;
    void SetHighlightSource(HighlightSource source);
    // Draws the highlights again (the source's boxes changed).
    void UpdateHighlights();
    // Scrolls the page on view so that `boxMm` on it is in view, a third down from the top.
    void ScrollToBox(const QRectF& boxMm);
    // Scrolls the page on view so that the height `topMm` on it is at the top of the view.
    void ScrollToHeight(double topMm);

    // Generates first when needed, asks the print dialog and prints the chosen pages. Returns
    // false when there was nothing to print, the pages are still being made or the user
    // cancelled. Printing failures throw.
    bool Print();
    // Writes every page to a PDF file. Throws when there are no pages, they are still being
    // made or the file cannot be written.
    void SaveAsPdf(const QString& path);

    // Scroll positions of the page view in pixels; the limits are range - visible size.
    int VerticalPosition() const;
    void SetVerticalPosition(int position);
    int VerticalLimit() const;
    int HorizontalPosition() const;
    void SetHorizontalPosition(int position);

    // The page on view as rendered for the screen (null while there are no pages).
    const QImage& RenderedPage();

signals:
    void pageChanged();
    void statusChanged();
    void generatingChanged(bool generating);
    void pagesMade();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ShowGenerated();
    // What generation does between pages: shows pages as they become final and handles the
    // window's events now and then.
    void PagesReady(const reportengine::PageModel& pages, int readyPages);
    void KeepResponsive(bool now);
    // Leaves the view without a page on view (a run that failed or was cancelled).
    void ShowNoPage();
    void ShowPage(int index);
    void SetStatus(const QString& status);
    void ShowPageStatus();
    QSize PageSizePixels() const;
    // Top-left corner of the page in the viewport.
    QPoint PageOrigin(QSize pageSize) const;
    void PaintHighlights(QPainter& painter, QPoint origin);
    void UpdateScrollBars();

    reportengine::Report* report_ = nullptr;
    reportengine::PageModel pages_;
    bool generated_ = false;
    // The model being generated and how many of its pages are final (null when not generating).
    const reportengine::PageModel* generating_ = nullptr;
    int readyPages_ = 0;
    bool cancelRequested_ = false;
    QElapsedTimer sinceEvents_; // since generation last handled the window's events
    int pageIndex_ = -1;
    ZoomSetting zoomSetting_ = ZoomSetting::zsPageWidth;
    int zoomPercentage_ = 100;
    QString status_;
    HighlightSource highlightSource_;

    // The page on view, rendered for the current page, scale and device pixel ratio.
    QImage rendered_;
    int renderedIndex_ = -1;
    double renderedScale_ = 0;
};

} // namespace r10::framework
