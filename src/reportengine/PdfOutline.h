#pragma once

#include "reportengine/PdfFileWriter.h"

#include <QString>

#include <vector>

namespace r10::reportengine::pdf {

// A bookmark as the file holds it: the page object it leads to and the height there.
struct Bookmark {
    QString title;
    int pageObject = 0;
    double topPoints = 0; // from the bottom of the page, as PDF measures
    int level = 0;        // nests under the closest earlier bookmark of a lower level
};

// Writes the outline tree of `bookmarks` (in document order): its root and one item per bookmark,
// linked to their parent and siblings, every level open, each leading to its page at its height.
// Returns the root's object number for the catalog's /Outlines, 0 when there are no bookmarks.
int writeOutline(FileWriter& file, const std::vector<Bookmark>& bookmarks);

} // namespace r10::reportengine::pdf
