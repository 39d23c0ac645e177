#pragma once

// The searchable text of a report's pages, indexed page by page as the pages are made, so that a
// search can start before the report is complete and go on as new pages arrive.
//
// Each page's text components are folded once when the page is indexed (canonical decomposition,
// combining marks dropped, case folded), so "maturacao" finds "Maturação" and "LOTE" finds
// "Lote". A match is one text component whose text contains the query; matches come in page
// order and, on a page, in the order the components were laid out. A text that waited for the
// page count while the pages were made (a "page N of M" footer) is folded again once the run has
// ended (complete()).

#include "reportengine/PageModel.h"

#include <QRectF>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace r10::framework {

class PageTextIndex {
public:
    // One text component that contains the query: its page (index from 0), its place among the
    // page's primitives and the box its text covers on the paper, in mm.
    struct Match {
        int page = 0;
        std::uint32_t item = 0;
        QRectF boxMm;

        friend bool operator==(const Match& a, const Match& b) {
            return a.page == b.page && a.item == b.item;
        }
    };

    // The text as the index compares it: decomposed, without combining marks, case folded.
    static QString fold(QStringView text);

    // Pages indexed so far: pages 0 .. indexedPages() - 1.
    int indexedPages() const { return static_cast<int>(pages_.size()); }
    // Indexes the pages of `model` from indexedPages() up to `pageCount` (exclusive).
    void addPages(const reportengine::PageModel& model, int pageCount);
    // Folds again the pages whose texts changed since they were indexed (the texts that waited for
    // the run's end). Returns true when a page changed.
    bool complete(const reportengine::PageModel& model);
    void clear() { pages_.clear(); }

    // Appends to `out` the matches of `foldedQuery` (fold() of the typed text) on the indexed
    // pages from `fromPage` on. An empty query matches nothing.
    void find(const QString& foldedQuery, int fromPage, std::vector<Match>& out) const;

private:
    struct Entry {
        std::uint32_t item;
        // Where the component's folded text starts in its page's folded text.
        std::uint32_t foldedOffset;
        // The run's text as it was indexed, to notice a text filled in later.
        std::uint32_t textOffset;
        std::uint32_t textLength;
        QRectF boxMm;
    };
    struct IndexedPage {
        // The folded texts of the page's components, each followed by a line break (the query
        // comes from a one-line box, so a match never runs from one component into the next).
        QString folded;
        std::vector<Entry> entries;
    };
    static IndexedPage indexPage(const reportengine::Page& page);

    std::vector<IndexedPage> pages_;
};

} // namespace r10::framework
