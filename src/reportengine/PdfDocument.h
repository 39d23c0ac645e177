#pragma once

#include "reportengine/OrderedWorkers.h"
#include "reportengine/PageModel.h"
#include "reportengine/PageSink.h"
#include "reportengine/PdfFileWriter.h"
#include "reportengine/PdfPageContent.h"
#include "reportengine/PdfResources.h"
#include "reportengine/PdfSyntax.h"

#include <QIODevice>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

namespace r10::reportengine {

// Writes a PDF to `out` page by page as the pages come: the model's paper size, fonts embedded
// as subsets with their text searchable, each image once. Pages are built and compressed on
// worker threads and written in order as they are ready, so a run's pages can be written while
// later ones are made (as its PageSink) and dropped once written. A page's texts that wait for
// the page count go into small streams of their own written at the end, between the pieces of
// the page's content (its /Contents an array), so they are drawn in their place in the order.
// Throws ReportError when a font cannot be embedded; write errors are the device's to report.
class PdfDocumentWriter final : public PageSink {
public:
    // `workers`: threads that build and compress pages.
    PdfDocumentWriter(QIODevice& out, int workers);
    // Without finish(), stops the workers; what was written is incomplete.
    ~PdfDocumentWriter() override;
    PdfDocumentWriter(const PdfDocumentWriter&) = delete;
    PdfDocumentWriter& operator=(const PdfDocumentWriter&) = delete;

    // PageSink: takes the page out of a run's model.
    void takePage(PageModel& model, int index, std::vector<std::size_t> pending) override;
    void takePendingTexts(std::vector<Page> texts) override;

    // Adds page `index` of a finished model, which must outlive finish().
    void addPage(const PageModel& model, int index);

    // Writes what follows the pages (one blank page when there were none): the pending texts,
    // fonts, images, the page tree, the model's outline as bookmarks (those of the pages written),
    // the document information (`title` and the model's subject and creator) and the trailer.
    void finish(const PageModel& model, const QString& title);

    // Time the workers spent building and compressing pages, together.
    std::chrono::nanoseconds workerTime() const;

private:
    struct PageJob {
        const Page* page = nullptr;
        std::unique_ptr<Page> owned; // the page, when it was taken out of a run's model
        std::vector<std::size_t> pending;
    };
    struct PageStreams {
        std::vector<pdf::Deflated> pieces; // the content, cut before each pending text
        std::vector<pdf::PageContentWriter::Cut> cuts;
    };
    // Where a pending text goes: its stream's object number and the state at its cut.
    struct Insert {
        int object = 0;
        pdf::PageContentWriter::Cut cut;
    };

    // Sets up what depends on the model (paper size, first styles) with the first page.
    void start(const PageModel& model);
    void submit(PageJob job);
    void writePage(PageStreams&& streams);
    // The outline's entries whose pages were written, as bookmarks; 0 when there are none.
    int writeBookmarks(const PageModel& model);

    int workerCount_ = 1;
    pdf::DocumentResources resources_;
    pdf::FileWriter file_;
    int pageTree_ = 0;
    int resourceDictionary_ = 0;
    QByteArray pageDictionary_; // what every page object starts with
    std::vector<std::unique_ptr<pdf::PageContentWriter>> writers_; // one per worker
    std::vector<int> pages_;      // object number of each page written
    std::vector<int> sources_;    // the model's index of each page handed over, in that order
    std::vector<Insert> inserts_; // in the order the pending runs were handed over
    std::vector<Page> pendingTexts_;
    // Last: its workers end before the writers and resources they use go.
    std::unique_ptr<OrderedWorkQueue<PageJob, PageStreams>> queue_;
};

// Writes the pages `pages` (indexes into `model`, in that order; an empty list gives one blank
// page) of a finished model as a PDF to `out` with `title` as the document's title, through
// PdfDocumentWriter on every core.
void writePdfDocument(const PageModel& model, const std::vector<int>& pages, const QString& title,
                      QIODevice& out);

} // namespace r10::reportengine
