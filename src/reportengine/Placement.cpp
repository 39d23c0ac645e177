/*
 * Walks the bands of a flow down the page, moving one shared cursor and handing blocks to the
 * sink. Before a band is placed, room is made for it by a new column or a new page; a page break
 * resets every open flow and reprints its repeated bands. Placing a band also places its
 * attachments, which may be whole flows, so placeBandAt and placeFlow call each other. The same
 * code runs as a simulation to learn whether a flow fits: nothing reaches the sink, and the first
 * page break ends the trial with an exception.
 */
#include "reportengine/Placement.h"

#include "reportengine/Units.h"

#include <algorithm>
#include <limits>

namespace r10::reportengine {

namespace {

// Raised while simulating a placement when it would need a new page.
struct NoRoom {};

constexpr double kNoClip = std::numeric_limits<double>::infinity();

} // namespace

PlacementSink::~PlacementSink() = default;

Placer::Placer(PlacementSink& sink, PageCursor& cursor) : Placer(sink, cursor, false) {}

Placer::Placer(PlacementSink& sink, PageCursor& cursor, bool simulating)
    : sink_(sink), cursor_(cursor), simulating_(simulating) {}

// The tolerance keeps rounding in summed heights from pushing out a band that ends exactly at the
// bottom.
bool Placer::fits(double height) const {
    return cursor_.y + height <= cursor_.bodyBottom + kLengthEpsilonMm;
}

// The stack keeps a pointer, so the frame must stay alive and in place until closeFlow(). Flows
// close in the reverse order of opening. detailsOnPage is not reset here: a new frame starts it at
// 0.
void Placer::openFlow(FlowFrame& frame) {
    frame.phase = FlowFrame::Phase::Title;
    frame.column = 0;
    frame.rowsInColumn = 0;
    frame.columnTop = frame.bottom = frame.lineTop = cursor_.y;
    frame.lineHeight = 0;
    frames_.push_back(&frame);
}

void Placer::closeFlow() {
    frames_.pop_back();
}

void Placer::placeTitle(FlowFrame& frame, const BandOutput& band) {
    ensureRoom(frame, band.statics.height, Role::Title);
    placeBandAt(band, frame.x);
}

void Placer::startRows(FlowFrame& frame) {
    // Room for the header is made while the flow is not yet in its rows, so that a page break
    // here does not repeat the header it is about to print.
    if (frame.columnHeader)
        ensureRoom(frame, frame.columnHeader->statics.height, Role::Title);
    frame.phase = FlowFrame::Phase::Rows;
    frame.column = 0;
    frame.rowsInColumn = 0;
    frame.lineHeight = 0;
    // Taken above the column headers, so that nextColumn() returns to this height and prints the
    // header again.
    frame.columnTop = cursor_.y;
    placeColumnHeaders(frame);
    frame.bottom = frame.lineTop = cursor_.y;
}

void Placer::placeRow(FlowFrame& frame, const BandOutput& band) {
    const auto level = static_cast<std::size_t>(band.groupLevel);
    // A group header closes what the earlier group of its level repeated, before any break.
    if (band.kind == BandKind::GroupHeader && band.groupLevel >= 0 &&
        frame.continuations.size() > level)
        frame.continuations.resize(level);
    // A break leaves the page marked empty, so the room check further down cannot turn a second
    // page for the same band.
    if (band.newPageBefore && !cursor_.empty)
        breakPage();
    if (band.kind == BandKind::Detail && band.maxPerPage > 0 &&
        frame.detailsOnPage >= band.maxPerPage)
        breakPage();
    if (frame.fill == ColumnFill::LeftToRight && frame.columnCount() > 1) {
        placeAcross(frame, band);
    } else {
        ensureRoom(frame, band.statics.height, Role::Row);
        placeBandAt(band, frame.columnX(frame.column));
        ++frame.rowsInColumn;
    }
    // A later column may end higher than an earlier one, so the lowest end is kept for endRows().
    frame.bottom = std::max(frame.bottom, cursor_.y);
    if (band.kind == BandKind::GroupHeader && band.groupLevel >= 0) {
        // The list index is the group level. A level 2 header after a lone level 0 entry grows the
        // list to two with a null, then adds its own as the third. This happens after the header
        // is placed, so a break made for the header does not print its own continuation.
        frame.continuations.resize(level); // outer groups without one hold an empty place
        frame.continuations.push_back(band.continuation);
    } else if (band.kind == BandKind::GroupFooter && band.groupLevel >= 0) {
        // Dropped only after the footer is placed: a break before the footer still repeats the
        // group's band. The minimum keeps resize() from growing the list.
        frame.continuations.resize(std::min(frame.continuations.size(), level));
    }
    if (band.kind == BandKind::Detail)
        ++frame.detailsOnPage;
    // Set after the band's attachments, so the band itself does not count as a row when its
    // keep-together sub-reports decide where to start.
    if (band.kind == BandKind::Detail || band.kind == BandKind::GroupFooter)
        cursor_.hasRows = true;
}

void Placer::endRows(FlowFrame& frame) {
    frame.continuations.clear();
    // The last column may be the shorter one; what follows goes below the longest.
    cursor_.y = std::max(cursor_.y, frame.bottom);
    frame.phase = FlowFrame::Phase::Summary;
}

void Placer::placeSummary(FlowFrame& frame, const BandOutput& band) {
    frame.phase = FlowFrame::Phase::Summary;
    if (band.newPageBefore && !cursor_.empty)
        breakPage();
    ensureRoom(frame, band.statics.height, Role::Summary);
    placeBandAt(band, frame.x);
    cursor_.hasRows = true;
}

void Placer::placeFlow(const FlowOutput& flow, double x) {
    // The break comes before the flow is opened, so only the outer flows repeat bands on the new
    // page. A simulation skips the test, which keeps trials from nesting.
    if (flow.keepTogether && !simulating_ && !startsOnThisPage(flow, x))
        breakPage();
    FlowFrame frame;
    frame.x = x;
    frame.columnLefts = &flow.columnLefts;
    frame.fill = flow.fill;
    frame.columnHeader = flow.columnHeader ? &*flow.columnHeader : nullptr;
    openFlow(frame);
    // Takes the frame, a local variable, off the stack also when an exception such as NoRoom
    // leaves this function.
    struct CloseOnExit {
        Placer& placer;
        ~CloseOnExit() { placer.closeFlow(); }
    } close{*this};
    if (flow.title)
        placeTitle(frame, *flow.title);
    startRows(frame);
    for (const BandOutput& row : flow.rows)
        placeRow(frame, row);
    endRows(frame);
    if (flow.summary)
        placeSummary(frame, *flow.summary);
}

void Placer::ensureRoom(FlowFrame& frame, double height, Role role) {
    if (fits(height))
        return;
    // Only rows change column. Asking for a row in the current column stops a tall band from
    // skipping through empty columns.
    if (role == Role::Row && frame.phase == FlowFrame::Phase::Rows &&
        frame.fill == ColumnFill::TopToBottom && frame.column + 1 < frame.columnCount() &&
        frame.rowsInColumn > 0) {
        nextColumn(frame);
        if (fits(height))
            return;
    }
    // On a page that holds nothing yet a new page would not help: the band is cut there.
    if (cursor_.empty)
        return;
    // Room is not checked again after the break: a band too tall for the new page as well is cut
    // when placed.
    breakPage();
}

void Placer::breakPage() {
    // Thrown before the sink or any frame is touched.
    if (simulating_)
        throw NoRoom{};
    sink_.newPage(cursor_);
    // Outermost flow first, each printing below the previous one. columnTop lies between
    // continuations and column headers, so a further column repeats only the header.
    // freshPageTop() adds up the same bands and must stay in step with this loop.
    for (FlowFrame* frame : frames_) {
        frame->column = 0;
        frame->rowsInColumn = 0;
        frame->detailsOnPage = 0;
        frame->lineHeight = 0;
        placeContinuations(*frame);
        frame->columnTop = cursor_.y;
        if (frame->phase == FlowFrame::Phase::Rows)
            placeColumnHeaders(*frame);
        frame->bottom = frame->lineTop = cursor_.y;
    }
    // Repeated bands do not count as content; otherwise a band that does not fit below them would
    // break pages without end.
    cursor_.empty = true;
    cursor_.hasRows = false;
}

void Placer::nextColumn(FlowFrame& frame) {
    frame.bottom = std::max(frame.bottom, cursor_.y);
    ++frame.column;
    frame.rowsInColumn = 0;
    cursor_.y = frame.columnTop;
    placeColumnHeaders(frame);
}

void Placer::placeColumnHeaders(FlowFrame& frame) {
    if (!frame.columnHeader)
        return;
    const Block& header = frame.columnHeader->statics;
    if (frame.fill == ColumnFill::LeftToRight) {
        const double y = cursor_.y;
        // Each header moves the cursor down, so it is set back to the same height for the next
        // column.
        for (int c = 0; c < frame.columnCount(); ++c) {
            cursor_.y = y;
            placeRepeated(header, frame.columnX(c));
        }
    } else {
        placeRepeated(header, frame.columnX(frame.column));
    }
}

void Placer::placeContinuations(const FlowFrame& frame) {
    for (const auto& continuation : frame.continuations) {
        if (continuation)
            placeRepeated(continuation->statics, frame.x);
    }
}

// A band repeated at the top of a page or column: cut at the page's bottom when it cannot fit.
void Placer::placeRepeated(const Block& block, double x) {
    const double y = cursor_.y;
    const bool cut = y + block.height > cursor_.bodyBottom + kLengthEpsilonMm;
    output(block, x, y, cut ? cursor_.bodyBottom : kNoClip);
    cursor_.y = cut ? cursor_.bodyBottom : y + block.height;
}

void Placer::placeAcross(FlowFrame& frame, const BandOutput& band) {
    const double height = band.statics.height;
    // The previous band left the cursor below the line; a band in a later column goes back up to
    // the line's top. If it does not fit there it fits even less on a new line, so the room check
    // for column 0 turns the page.
    if (frame.column > 0) {
        cursor_.y = frame.lineTop;
        if (!fits(height)) {
            frame.column = 0;
            cursor_.y = frame.lineTop + frame.lineHeight;
        }
    }
    if (frame.column == 0) {
        ensureRoom(frame, height, Role::Title);
        frame.lineTop = cursor_.y;
        frame.lineHeight = 0;
    }
    const int page = cursor_.page;
    placeBandAt(band, frame.columnX(frame.column));
    if (cursor_.page != page) {
        // A sub-report in the row ran onto another page: the next row starts a line below it.
        frame.column = 0;
        frame.lineTop = cursor_.y;
        frame.lineHeight = 0;
        return;
    }
    frame.lineHeight = std::max(frame.lineHeight, cursor_.y - frame.lineTop);
    frame.column = (frame.column + 1) % frame.columnCount();
    cursor_.y = frame.lineTop + frame.lineHeight;
}

void Placer::placeBandAt(const BandOutput& band, double x) {
    const Block& statics = band.statics;
    const double y0 = cursor_.y;
    const int page0 = cursor_.page;
    const double bottom0 = cursor_.bodyBottom;
    // Callers have already tried to make room, so this is the case of a band too tall for the page
    // it stands on.
    const bool cut = y0 + statics.height > bottom0 + kLengthEpsilonMm;
    const std::size_t first = output(statics, x, y0, cut ? bottom0 : kNoClip);
    // Must precede the attachments: on a page still marked empty, one that does not fit would be
    // cut instead of moved.
    cursor_.empty = false;
    const double ownEnd = cut ? bottom0 : y0 + statics.height;
    if (band.attachments.empty()) {
        cursor_.y = ownEnd;
        return;
    }

    struct End {
        int page;
        double y;
    };
    std::vector<End> ends;
    ends.reserve(band.attachments.size());
    // Never opened as a flow, so a page break has nothing to repeat for it.
    FlowFrame loose;
    loose.x = x;
    for (const Attachment& attachment : band.attachments) {
        // An anchor is the index of an earlier attachment, as `ends` holds only those already
        // placed; a negative one means the band's top.
        const End from = attachment.anchor < 0 ? End{page0, y0}
                                               : ends[static_cast<std::size_t>(attachment.anchor)];
        // With an anchor ending at 80 mm and an offset of 5, the attachment starts at 85. If the
        // anchor ended on an earlier page, it starts where the previous attachment left the
        // cursor.
        if (from.page == cursor_.page)
            cursor_.y = from.y + attachment.offsetMm;
        if (attachment.flow) {
            placeFlow(*attachment.flow, x + attachment.leftMm);
        } else {
            const Block& block = attachment.block;
            ensureRoom(loose, block.height, Role::Attached);
            const bool blockCut = cursor_.y + block.height > cursor_.bodyBottom + kLengthEpsilonMm;
            output(block, x + attachment.leftMm, cursor_.y,
                   blockCut ? cursor_.bodyBottom : kNoClip);
            cursor_.y = blockCut ? cursor_.bodyBottom : cursor_.y + block.height;
        }
        ends.push_back({cursor_.page, cursor_.y});
    }

    // The band ends below its own components and below every attachment that ended on the page
    // the band ends on.
    double bandEnd = cursor_.page == page0 ? ownEnd : cursor_.bodyTop;
    for (const End& end : ends) {
        if (end.page == cursor_.page)
            bandEnd = std::max(bandEnd, end.y);
    }
    // A band at 100 mm, 20 high, whose sub-report ends at 150 has its shapes stretched to 50. If
    // it ran on to another page, they reach the bottom of the page it began on.
    if (!simulating_ && !cut && !statics.stretchItems.empty()) {
        const double reach = (cursor_.page == page0 ? bandEnd : bottom0) - y0;
        if (reach > statics.height + kLengthEpsilonMm)
            sink_.stretch(page0, first, statics, y0, reach);
    }
    cursor_.y = bandEnd;
}

std::size_t Placer::output(const Block& block, double x, double y, double clipBottom) {
    if (simulating_)
        return 0;
    return sink_.place(block, x, y, clipBottom);
}

bool Placer::startsOnThisPage(const FlowOutput& flow, double x) {
    // Without rows above it, the flow starts here and no trial is run.
    if (!cursor_.hasRows)
        return true;
    if (fitsFrom(cursor_, flow, x))
        return true;
    // The trial page takes its limits from the current page, as the next one has not been started.
    PageCursor fresh = cursor_;
    fresh.y = freshPageTop();
    fresh.empty = true;
    fresh.hasRows = false;
    // Too tall even for an empty page: it splits anyway, so it starts here.
    return !fitsFrom(fresh, flow, x);
}

bool Placer::fitsFrom(const PageCursor& start, const FlowOutput& flow, double x) {
    // The trial moves a copy of the cursor and has its own empty frame stack, so the real
    // placement is left untouched.
    PageCursor trial = start;
    Placer simulation(sink_, trial, true);
    try {
        simulation.placeFlow(flow, x);
        return true;
    } catch (const NoRoom&) {
        return false;
    }
}

double Placer::freshPageTop() const {
    double top = cursor_.bodyTop;
    for (const FlowFrame* frame : frames_) {
        for (const auto& continuation : frame->continuations) {
            if (continuation)
                top += continuation->statics.height;
        }
        // Counted once for left-to-right columns too, since their headers stand side by side: a
        // body top of 20 with a continuation of 8 and a header of 6 gives 34.
        if (frame->phase == FlowFrame::Phase::Rows && frame->columnHeader)
            top += frame->columnHeader->statics.height;
    }
    return top;
}

} // namespace r10::reportengine
