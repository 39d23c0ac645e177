#pragma once

#include "reportengine/PageModel.h"
#include "reportengine/PageSink.h"

#include <QString>

#include <functional>

namespace r10::reportengine {

class Report;

// Progress of a run, reported after every finished page.
struct GenerationProgress {
    int pass = 1;      // 1 or 2
    int passCount = 1; // 2 in two-pass mode (the first pass only counts)
    int pages = 0;     // pages finished so far in this pass
};

struct GenerateOptions {
    std::function<void(const GenerationProgress&)> onProgress;
    // Called while pages are being produced, whenever more of them are final: `readyPages` first
    // pages of `pages` (the pages made so far) will not change any more, except that a page count
    // not yet known prints as "…" until the run ends. Lets a viewer show the first pages while
    // the rest are made; the model is only valid during the call. Not called in a counting pass.
    std::function<void(const PageModel& pages, int readyPages)> onPagesReady;
    // Takes each page as soon as it is final (see PageSink), for writing it while the rest are
    // made; the pages it takes are no longer in the model the run returns. Not called in a
    // counting pass; in a second pass the page count is known and no text waits for it.
    PageSink* pageSink = nullptr;
    // Called through Report::whileWaiting by a band handler that waits for an answer from outside
    // the run, every few milliseconds while it waits: lets a viewer handle its events (a page
    // turn, a cancel) during the wait. May throw to end the run.
    std::function<void()> whileWaiting;
};

// Status text of a run of `report` for a viewer's status strip: the report's counting text while
// the first of two passes counts, its generating text while pages are produced
// (Report::progressTexts), with the page number filled in.
QString progressText(const Report& report, const GenerationProgress& progress);

// Generates the pages of `report`.
//
// Order of a run: the report's before-print handler (once); then each pass walks the report:
// page header, title, column header, for every row of the pipeline its group headers, detail and
// group footers (sub-reports walk their own pipelines inside the band that holds them), summary,
// and the page footer as each page is finished. Band before-print handlers run every time their
// band prints, in every pass, just before the band is laid out; handlers of the bands inside a
// sub-report run while the band holding the sub-report is laid out, before its pages are
// decided. A handler runs before its band is placed: Report::pageNumber() is then the page being
// filled, and a band that does not fit there still moves to the next page. Page header and footer
// handlers run as their page starts and ends. In two-pass mode the first pass produces no pages,
// the end-of-first-pass handler runs, and the second pass knows the page count.
//
// Throws ReportError for a definition it cannot print (a missing field, a sub-report in a page
// header or footer, a second run started from a handler); exceptions raised by handlers end the
// run and pass through. Needs a QGuiApplication (fonts).
PageModel generatePages(Report& report, const GenerateOptions& options = {});

} // namespace r10::reportengine
