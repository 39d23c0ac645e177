#pragma once

#include "reportengine/Block.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace r10::reportengine {

// Pagination: where each laid-out band goes. Pure arithmetic on band heights and page limits
// (mm); what is placed and how a new page starts is the sink's business, so the rules below are
// tested with blocks of bare heights.
//
// Rules:
// - A band goes where the previous one ended. When it does not fit above the page's body bottom
//   it goes to the next column of its flow (top-to-bottom columns, once the column holds a row),
//   else to a new page; on a page that holds nothing yet it is placed and cut at the bottom, so a
//   band taller than a page never loops.
// - After a page break every open flow in its rows repeats its column header, outermost first.
// - A group header or summary marked new-page starts a new page unless the page is still empty;
//   a detail band over its flow's maximum per page starts a new page.
// - A keep-together sub-report that does not fit in the rest of the page starts on a new page
//   when the page already holds rows and the sub-report would fit on an empty page.
// - A group header that carries a continuation band opens it: after every page break until the
//   group's footer has been placed (or the next header of its level, or the end of the rows),
//   the flow prints that band at the top of the new page, outer groups first, before its column
//   header. A keep-together sub-report counts it in the room of an empty page.
// - A band's sub-reports start at their offset below the band's top (or below the end of the
//   sub-report they follow) and may run on over pages; the band ends where the last of them ends
//   and its stretching shapes are lengthened to that end.

// Where the next band goes and the limits of the page being filled.
struct PageCursor {
    int page = 0;          // index of the page being filled
    double y = 0;          // mm from the top of the paper
    double bodyTop = 0;    // first mm below the page header
    double bodyBottom = 0; // first mm of the page footer
    bool empty = true;     // nothing placed on the page but its headers
    bool hasRows = false;  // a detail band, group footer or summary was placed on the page
};

// Receives placed blocks and turns pages. The generator implements it; tests use a recorder.
class PlacementSink {
public:
    virtual ~PlacementSink();
    // Ends the page being filled and starts the next one: sets the cursor's page, bodyTop,
    // bodyBottom and y (= bodyTop).
    virtual void newPage(PageCursor& cursor) = 0;
    // Copies `block` onto the current page with its origin at (x, y), cut at `clipBottom`.
    // Returns the index of the block's first item on the page (for stretch()).
    virtual std::size_t place(const Block& block, double x, double y, double clipBottom) = 0;
    // Lengthens the block's stretch items, placed from `firstItem` on `page` with the block's top
    // at `y`, so that they end at y + bandHeight.
    virtual void stretch(int page, std::size_t firstItem, const Block& block, double y,
                         double bandHeight) = 0;
};

// The state of one flow (the main report or a sub-report) while its bands are placed.
struct FlowFrame {
    enum class Phase { Title, Rows, Summary };

    double x = 0; // left edge of the flow on the paper (mm)
    const std::vector<double>* columnLefts = nullptr;
    ColumnFill fill = ColumnFill::TopToBottom;
    const BandOutput* columnHeader = nullptr;

    Phase phase = Phase::Title;
    int column = 0;
    double columnTop = 0; // where the columns start on the current page
    double bottom = 0;    // lowest end of this flow's rows on the current page
    int rowsInColumn = 0;
    int detailsOnPage = 0;
    double lineTop = 0; // left-to-right filling: top and height of the current line
    double lineHeight = 0;
    // By group level: the band each open group repeats on a further page (null: none).
    std::vector<std::shared_ptr<const BandOutput>> continuations;

    int columnCount() const { return columnLefts ? static_cast<int>(columnLefts->size()) : 1; }
    double columnX(int index) const { return x + (columnLefts ? (*columnLefts)[index] : 0.0); }
};

class Placer {
public:
    Placer(PlacementSink& sink, PageCursor& cursor);

    // Streaming steps of one flow (the generator places the main report band by band).
    void openFlow(FlowFrame& frame);
    void closeFlow();
    void placeTitle(FlowFrame& frame, const BandOutput& band);
    void startRows(FlowFrame& frame);
    void placeRow(FlowFrame& frame, const BandOutput& band);
    void endRows(FlowFrame& frame);
    void placeSummary(FlowFrame& frame, const BandOutput& band);

    // A whole collected sub-report with its left edge at `x`, from the cursor down.
    void placeFlow(const FlowOutput& flow, double x);

private:
    enum class Role { Title, Row, Summary, Attached };

    Placer(PlacementSink& sink, PageCursor& cursor, bool simulating);

    bool fits(double height) const;
    void ensureRoom(FlowFrame& frame, double height, Role role);
    void breakPage();
    void nextColumn(FlowFrame& frame);
    void placeColumnHeaders(FlowFrame& frame);
    void placeContinuations(const FlowFrame& frame);
    void placeRepeated(const Block& block, double x);
    void placeBandAt(const BandOutput& band, double x);
    void placeAcross(FlowFrame& frame, const BandOutput& band);
    std::size_t output(const Block& block, double x, double y, double clipBottom);
    bool startsOnThisPage(const FlowOutput& flow, double x);
    bool fitsFrom(const PageCursor& start, const FlowOutput& flow, double x);
    double freshPageTop() const;

    PlacementSink& sink_;
    PageCursor& cursor_;
    bool simulating_;
    std::vector<FlowFrame*> frames_;
};

} // namespace r10::reportengine
