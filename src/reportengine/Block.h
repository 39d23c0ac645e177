#pragma once

#include "reportengine/Band.h"
#include "reportengine/DataReport.h"
#include "reportengine/DocumentOutline.h"
#include "reportengine/PageModel.h"
#include "reportengine/TextComponents.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace r10::reportengine {

class FontMetricsMm;

// What a band printed, before it is placed on a page. Bands are laid out first (their handlers
// run, their texts are measured and wrapped, their sub-reports collected) and placed afterwards,
// so the pagination below works on heights only.

// A text whose content depends on the page it lands on (page number, page count).
struct PageField {
    std::uint32_t item = 0; // index of the TextRun in the block's items
    SystemVariableKind kind = SystemVariableKind::PageNumber;
    QString pattern; // PageNofM: "%1" page number, "%2" page count
    const FontMetricsMm* metrics = nullptr;
};

// A shape or line that reaches the bottom of what holds it. `moves`: a line along the bottom edge
// moves down with the bottom instead of growing.
struct StretchItem {
    std::uint32_t item = 0;
    bool moves = false;
};

// Makes a stretching rectangle or line end at `bottom` (same origin as the item).
void stretchPrimitive(Primitive& item, double bottom, bool moves);

// Primitives laid out at their own origin (0, 0 = the top-left of the band), in painting order.
struct Block {
    double height = 0;
    std::vector<Primitive> items;
    QString text; // characters of the items' text runs
    // Shapes and lines that reach the band's bottom, to be lengthened if the band grows further
    // (a sub-report in it ran on).
    std::vector<StretchItem> stretchItems;
    std::vector<PageField> pageFields;
    // Bookmarks anchored at the block's top, entered in the outline where it is placed.
    std::vector<OutlineMark> outlineMarks;

    // Drops what lies below `limit` (text lines whose middle is below it, shapes that start below)
    // and cuts shapes that cross it.
    void clipBelow(double limit);
};

// Cuts `item` at `limit` (mm, same origin as the item). False when nothing of it remains.
bool clipPrimitive(Primitive& item, double limit);

struct FlowOutput;

// Something that prints after a band's own components: a sub-report, or components that follow
// a sub-report (shifted relative to it) and so land wherever it ends.
struct Attachment {
    int anchor = -1;     // -1: below the band's top; otherwise below the end of that attachment
    double offsetMm = 0; // distance below the band's top or below the anchor's end
    double leftMm = 0;   // from the band's left
    std::unique_ptr<FlowOutput> flow;
    Block block; // when there is no flow
};

struct BandOutput {
    BandKind kind = BandKind::Detail;
    Block statics;
    std::vector<Attachment> attachments;
    bool newPageBefore = false; // group header or summary that starts on a new page
    int maxPerPage = 0;         // detail bands: at most this many per page (0: no limit)
    // Group headers and footers: the group's level in its report (0 the outermost), -1 for other
    // bands. A group header also carries what its group repeats on each further page (none:
    // nothing), which the placement prints there until the group's footer has been placed.
    int groupLevel = -1;
    std::shared_ptr<const BandOutput> continuation;
};

// A sub-report's output: its bands in order.
struct FlowOutput {
    std::vector<double> columnLefts{0.0};
    ColumnFill fill = ColumnFill::TopToBottom;
    bool keepTogether = false;
    std::optional<BandOutput> title;
    std::optional<BandOutput> columnHeader;
    std::vector<BandOutput> rows; // group headers, details and group footers in order
    std::optional<BandOutput> summary;
};

} // namespace r10::reportengine
