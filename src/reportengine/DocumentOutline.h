#pragma once

// The outline of a generated document: named anchors on its pages, the bookmarks a PDF reader
// shows and the viewer's list of places to go to.
//
// How to read it: PageModel::outline() lists the entries in the order the report reached them,
// which is page order. Each entry names the page (index from 0) and the height (mm from the top
// of the paper) where the band it anchors was placed. Entries are added while the pages are made:
// in a GenerateOptions::onPagesReady call the outline holds the entries of every band placed so
// far, so an entry whose page is not yet among the ready pages may already be listed (its page
// and place no longer change once it is listed). Levels nest: an entry of level n > 0 belongs
// under the closest earlier entry of a lower level; a report that marks only level 0 has a flat
// list.
//
// A report fills it from a band's before-print handler with Report::addOutlineEntry().

#include <QString>

#include <vector>

namespace r10::reportengine {

struct OutlineEntry {
    QString title;
    int page = 0;     // index of the page, from 0
    double topMm = 0; // top of the anchored band, mm from the top of the paper
    int level = 0;    // 0: top level
};

using DocumentOutline = std::vector<OutlineEntry>;

// A bookmark waiting for its place: carried by a laid-out band until the band is placed.
struct OutlineMark {
    QString title;
    int level = 0;
};

} // namespace r10::reportengine
