/*
 * Produces a report's pages in one pass, or in two when the page count must be known beforehand.
 * In a pass, walkRows() steps through the data, collectBand() turns bands into laid-out output,
 * and the Placer positions that output, calling back newPage(), place() and stretch() to write on
 * the pages. Fields that need the page count are deferred and filled when it is known. A counting
 * pass runs the same handlers and layout but adds no pages or items to the model. Finished pages
 * can be announced or handed to a sink while later ones are still being made.
 */
#include "reportengine/Generator.h"

#include "reportengine/BandLayout.h"
#include "reportengine/Pipeline.h"
#include "reportengine/Placement.h"
#include "reportengine/Region.h"
#include "reportengine/Report.h"
#include "reportengine/ReportError.h"
#include "reportengine/SubReport.h"
#include "reportengine/TextMeasurer.h"

#include <QHash>

#include <limits>
#include <optional>
#include <unordered_map>

namespace r10::reportengine {

namespace {

// Passed to place() for bands that may run their full height; place() compares against it to skip
// clipping.
constexpr double kNoClip = std::numeric_limits<double>::infinity();

// Moves an item from its block's coordinates to the page's. Text runs also point into the block's
// text, so their offset shifts too: with 40 characters already on the page, offset 5 becomes 45.
void translate(Primitive& item, double dx, double dy, std::uint32_t textShift) {
    std::visit(
        [&](auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, TextRun>) {
                p.rect.translate(dx, dy);
                p.textOffset += textShift;
            } else if constexpr (std::is_same_v<T, LineShape>) {
                p.line.translate(dx, dy);
            } else {
                p.rect.translate(dx, dy);
            }
        },
        item);
}

// Such bands may contribute static items only: startPage() and finishPage(), for example, place
// just the statics, so an attached sub-report would be lost without notice. A band that did not
// print passes.
void rejectAttachments(const std::optional<BandOutput>& out, const Band& band) {
    if (out && !out->attachments.empty())
        throw ReportError(
            QStringLiteral("Band \"%1\": sub-reports cannot print in page headers, page footers, "
                           "column headers or continuation headers")
                .arg(band.name()));
}

// Looks inside regions at any depth. The pointers are borrowed from the containers. Sub-reports
// are not entered, since their calcs are gathered under their own child report.
void collectCalcs(const ComponentContainer& container, std::vector<Calc*>& out) {
    for (const auto& component : container.components()) {
        if (component->kind() == ComponentKind::Calc)
            out.push_back(static_cast<Calc*>(component.get()));
        else if (component->kind() == ComponentKind::Region)
            collectCalcs(static_cast<Region&>(*component), out);
    }
}

} // namespace

QString progressText(const Report& report, const GenerationProgress& progress) {
    const QString page = QString::number(progress.pages);
    const Report::ProgressTexts& texts = report.progressTexts();
    // The counting text applies just to the first of two passes; a single pass already makes the
    // real pages.
    if (progress.passCount > 1 && progress.pass == 1)
        return texts.counting.arg(page);
    return texts.generating.arg(page);
}

// Runs one report: walks the data, lays bands out (LayoutContext) and receives their placement
// on pages (PlacementSink).
class Generator final : private LayoutContext, private PlacementSink {
public:
    Generator(Report& report, const GenerateOptions& options)
        : report_(report), options_(options) {}

    PageModel run();

private:
    using RowSink = std::function<void(BandOutput&&)>;

    // LayoutContext
    const FontMetricsMm& metrics(const Font& font) override;
    std::uint16_t style(const FontMetricsMm& metrics, const Font& font) override;
    const NumberSeparators& separators() const override { return report_.separators(); }
    QDateTime printDateTime() const override { return report_.printDateTime(); }
    std::unique_ptr<FlowOutput> collectSubReport(SubReport& subReport) override;

    // PlacementSink
    void newPage(PageCursor& cursor) override;
    std::size_t place(const Block& block, double x, double y, double clipBottom) override;
    void stretch(int page, std::size_t firstItem, const Block& block, double y,
                 double bandHeight) override;

    int runPass(int pass, bool counting);
    // Hands the pages before `page` (index) to onPagesReady when they are new; their page
    // fields that need the page count print "…" until the count is known.
    void publishPagesBefore(int page);
    // Hands the pages before `page` (index) to the page sink when they are new.
    void handOverPagesBefore(int page);
    // At the end of a one-pass run: the texts of the fields the sink's pages left waiting.
    void handOverPendingTexts();
    void startPage(PageCursor& cursor);
    void finishPage(bool last);
    std::optional<BandOutput> collectBand(Band* band);
    void walkRows(DataReport& report, const RowSink& deliver);
    void emitGroupHeader(Group& group, int level, DataReport& report, const RowSink& deliver);
    void emitGroupFooters(DataReport& report, std::size_t from, const RowSink& deliver);
    const std::vector<Calc*>& calcsOf(DataReport& report);
    void resetCalcs(DataReport& report);
    void accumulate(DataReport& report);
    void setRunText(Page& page, TextRun& run, const QString& text, const FontMetricsMm& metrics);
    QString pageFieldText(const PageField& field, int pageNumber, int pageCount) const;

    // Refers to the field by page and item index because the vectors holding them may still grow
    // and move their contents.
    struct DeferredField {
        int page;
        std::size_t item;
        PageField field;
        TextRun run; // the field's run, kept when its page went to the page sink
    };
    // Writes the text of deferred field `d` into `run` of `page`: its page with `pageCount`
    // pages (-1 while the count is not known).
    void fillField(Page& page, TextRun& run, const DeferredField& d, int pageCount) {
        setRunText(page, run, pageFieldText(d.field, d.page + 1, pageCount), *d.field.metrics);
    }

    Report& report_;
    // A reference, so the options must live as long as the run.
    const GenerateOptions& options_;
    TextMeasurer measurer_;
    Font lastFont_;
    // Remembers the metrics by address, as the keys of styles_ do, which relies on measurer_
    // keeping them in place.
    const FontMetricsMm* lastMetrics_ = nullptr;
    PageModel model_;
    QHash<std::pair<const FontMetricsMm*, QRgb>, std::uint16_t> styles_;
    // Gathered at a report's first use and kept for both passes, so components added to its bands
    // later in the run are not summed.
    std::unordered_map<const DataReport*, std::vector<Calc*>> calcs_;
    std::vector<DeferredField> deferred_;
    // The number of leading pages already announced. provisionalFields_ is the matching position
    // in deferred_, so neither pages nor fields are gone through twice.
    int publishedPages_ = 0;
    std::size_t provisionalFields_ = 0;
    // The same pair of positions for the page sink; handedPages_ is also the index of the next
    // page to hand over.
    int handedPages_ = 0;
    std::size_t handedFields_ = 0;
    bool counting_ = false;
    int pass_ = 1;
    int passCount_ = 1;
    int pageNumber_ = 0;
    // Set by startPage() and used by finishPage() of the same page.
    double footerTop_ = 0;
};

PageModel Generator::run() {
    // Catches a handler that starts the same report again during its own run. The test stands
    // before EndRun is created, so the refused call does not clear the state of the run in
    // progress.
    if (report_.state_.generating)
        throw ReportError(
            QStringLiteral("Report \"%1\" is already being generated").arg(report_.name()));
    struct EndRun {
        Report& report;
        // Runs on an exception too, so a failed report can be generated again. The state is
        // cleared before the handler is called, which therefore sees a report that is no longer
        // generating.
        ~EndRun() {
            report.state_ = {};
            if (report.onEndRun())
                report.onEndRun()(report);
        }
    } endRun{report_};
    report_.state_ = {};
    report_.state_.generating = true;
    report_.state_.whileWaiting = options_.whileWaiting;
    // Fixed once per run, so both passes and all pages print the same moment.
    report_.runPrintDateTime_ = report_.fixedPrintDateTime_.isValid()
                                    ? report_.fixedPrintDateTime_
                                    : QDateTime::currentDateTime();

    // Called before the page setup, the titles and the pass mode are read, so the handler can
    // still change them.
    if (report_.onBeforePrint())
        report_.onBeforePrint()(report_);

    model_ = PageModel(report_.pageSetup().paperSize(), report_.documentTitle());
    model_.setSubject(report_.documentSubject());
    model_.setCreator(report_.documentCreator());
    // Style indexes belong to one model and mean nothing in the new one.
    styles_.clear();
    if (report_.passMode() == PassMode::TwoPass) {
        passCount_ = 2;
        // The count is stored before onEndFirstPass() and stays in place throughout the second
        // pass, where handlers and deferred fields can use it.
        report_.state_.pageCount = runPass(1, true);
        if (report_.onEndFirstPass())
            report_.onEndFirstPass()(report_);
        runPass(2, false);
    } else {
        passCount_ = 1;
        runPass(1, false);
    }
    // A member is not moved on return by itself; without std::move the whole model would be
    // copied.
    return std::move(model_);
}

// Makes all pages once and returns their number. The state of a pass is reset first, so the second
// starts like the first and leftover bookmarks do not carry over.
int Generator::runPass(int pass, bool counting) {
    counting_ = counting;
    pass_ = pass;
    report_.state_.pass = pass;
    pageNumber_ = 0;
    report_.pendingOutline_.clear();
    deferred_.clear();
    publishedPages_ = 0;
    provisionalFields_ = 0;
    handedPages_ = 0;
    handedFields_ = 0;

    // The first row is current before the first page starts: its header may print its fields.
    resetCalcs(report_);
    if (Pipeline* pipeline = report_.pipeline())
        pipeline->first();
    PageCursor cursor;
    // Needed before placing starts: it sets the cursor's body area, which the page header's height
    // determines.
    startPage(cursor);
    Placer placer(*this, cursor);
    FlowFrame main;
    main.x = report_.pageSetup().leftMarginMm;
    main.columnLefts = &report_.columnLefts();
    main.fill = report_.columnFill();
    placer.openFlow(main);
    // The title goes in before the column header is even collected, so it stands above the columns
    // and its handlers run first.
    if (auto title = collectBand(report_.band(BandKind::Title)))
        placer.placeTitle(main, *title);
    std::optional<BandOutput> columnHeader = collectBand(report_.band(BandKind::ColumnHeader));
    if (columnHeader) {
        rejectAttachments(columnHeader, *report_.band(BandKind::ColumnHeader));
        // The frame points into the local optional, which has to stay alive and unmoved until the
        // flow is closed.
        main.columnHeader = &*columnHeader;
    }
    placer.startRows(main);
    // A row's band may still change the page it started on (stretching its frames) until the
    // row is placed: pages are final only before the page the last placed row ended on.
    walkRows(report_, [&](BandOutput&& row) {
        placer.placeRow(main, row);
        publishPagesBefore(cursor.page);
        handOverPagesBefore(cursor.page);
    });
    placer.endRows(main);
    if (auto summary = collectBand(report_.band(BandKind::Summary)))
        placer.placeSummary(main, *summary);
    // The flow closes before the last footer is made, since finishPage() also trims the page's
    // storage on the assumption that no more items follow.
    placer.closeFlow();
    finishPage(true);

    // The sink has the pages by now, so their waiting texts are delivered separately. Without a
    // sink the runs are still in the model and are filled in place.
    if (!counting_ && options_.pageSink) {
        handOverPagesBefore(pageNumber_);
        handOverPendingTexts();
    } else if (!counting_) {
        for (DeferredField& d : deferred_) {
            Page& page = model_.page(d.page);
            auto& run = std::get<TextRun>(page.items[d.item]);
            // Replaces a provisional text given by publishPagesBefore(). The new text is appended
            // and the run redirected to it.
            fillField(page, run, d, pageNumber_);
        }
        // Announces the rest, including the last page, which no row could release because the
        // cursor was still on it.
        publishPagesBefore(pageNumber_);
    }
    return pageNumber_;
}

// A row that ended on page index 3 releases pages 0 to 2. Later calls with the same index do
// nothing, so the callback runs once per advance, not once per row.
void Generator::publishPagesBefore(int page) {
    if (!options_.onPagesReady || counting_ || page <= publishedPages_)
        return;
    // Fields filled at the end of the pass: a provisional text without the page count.
    for (; provisionalFields_ < deferred_.size(); ++provisionalFields_) {
        const DeferredField& d = deferred_[provisionalFields_];
        // deferred_ is in page order, so the first field on a page that is not ready ends the
        // search, and the next call resumes there.
        if (d.page >= page)
            break;
        Page& target = model_.page(d.page);
        auto& run = std::get<TextRun>(target.items[d.item]);
        // A second pass knows the count already.
        const int count = passCount_ == 2 ? report_.state_.pageCount : -1;
        // A run that already has text is left alone.
        if (run.textLength == 0)
            fillField(target, run, d, count);
    }
    publishedPages_ = page;
    options_.onPagesReady(model_, page);
}

// Hands pages over one at a time in ascending order. `pending` lists the items of a page whose
// text has to follow later; it stays empty in a second pass.
void Generator::handOverPagesBefore(int page) {
    if (!options_.pageSink || counting_)
        return;
    for (; handedPages_ < page; ++handedPages_) {
        Page& target = model_.page(handedPages_);
        std::vector<std::size_t> pending;
        // Fields are deferred in page order.
        for (; handedFields_ < deferred_.size() && deferred_[handedFields_].page == handedPages_;
             ++handedFields_) {
            DeferredField& d = deferred_[handedFields_];
            auto& run = std::get<TextRun>(target.items[d.item]);
            if (passCount_ == 2) {
                // A second pass knows the count already.
                fillField(target, run, d, report_.state_.pageCount);
            } else {
                // The page now passes to the sink, so the run's place and style are copied for use
                // in handOverPendingTexts().
                d.run = run;
                pending.push_back(d.item);
            }
        }
        options_.pageSink->takePage(model_, handedPages_, std::move(pending));
    }
}

// Delivers one small page per waiting field, in the order the fields were reported as pending, so
// the sink can match them by position. After two passes nothing is waiting and the list is empty,
// but the call is still made.
void Generator::handOverPendingTexts() {
    std::vector<Page> texts;
    if (passCount_ == 1) {
        for (DeferredField& d : deferred_) {
            Page text;
            text.items.emplace_back(d.run);
            // The copied run still has its offset from the old page. Filling it sets the offset to
            // 0, as the new page has no text yet.
            fillField(text, std::get<TextRun>(text.items.back()), d, pageNumber_);
            texts.push_back(std::move(text));
        }
    }
    options_.pageSink->takePendingTexts(std::move(texts));
}

void Generator::startPage(PageCursor& cursor) {
    ++pageNumber_;
    // Set before the page header is collected, so its handlers already see the new page's number.
    report_.state_.pageNumber = pageNumber_;
    if (!counting_)
        model_.addPage();
    const PageSetup& setup = report_.pageSetup();
    const Band* footer = report_.band(BandKind::PageFooter);
    // Uses the footer's defined height whether or not it later prints. With paper 297 mm high, a
    // 10 mm margin and a 12 mm footer, the body ends at 275 mm.
    footerTop_ = setup.paperHeightMm - setup.bottomMarginMm - (footer ? footer->heightMm() : 0.0);
    cursor.page = pageNumber_ - 1;
    double y = setup.topMarginMm;
    Band* headerBand = report_.band(BandKind::PageHeader);
    if (auto header = collectBand(headerBand)) {
        rejectAttachments(header, *headerBand);
        place(header->statics, setup.leftMarginMm, y, kNoClip);
        // Moves down by the height after layout. A header hidden by its handler takes no space,
        // and the body starts at the top margin.
        y += header->statics.height;
    }
    // bodyTop stays at the upper edge of the body while y moves down with the bands placed.
    cursor.y = cursor.bodyTop = y;
    cursor.bodyBottom = footerTop_;
    cursor.empty = true;
    cursor.hasRows = false;
}

void Generator::finishPage(bool last) {
    // Raised only around the footer's collection, so handlers can tell the last footer from the
    // others.
    report_.state_.inLastFooter = last;
    Band* footerBand = report_.band(BandKind::PageFooter);
    if (auto footer = collectBand(footerBand)) {
        rejectAttachments(footer, *footerBand);
        place(footer->statics, report_.pageSetup().leftMarginMm, footerTop_, kNoClip);
    }
    report_.state_.inLastFooter = false;
    if (!counting_) {
        // A finished page takes no more items: give back what the vectors reserved to grow.
        Page& page = model_.page(model_.pageCount() - 1);
        page.items.shrink_to_fit();
        page.text.squeeze();
    }
    // Reported in the counting pass as well, with the pass number to tell the two apart.
    if (options_.onProgress)
        options_.onProgress({pass_, passCount_, pageNumber_});
}

void Generator::newPage(PageCursor& cursor) {
    // The footer must come before startPage() raises the page number, or it would print the number
    // of the following page.
    finishPage(false);
    startPage(cursor);
}

// Copies a laid-out block to the current page and returns the index of its first item, which
// stretch() takes later. The block is not changed, so it can be placed again on other pages.
std::size_t Generator::place(const Block& block, double x, double y, double clipBottom) {
    if (counting_)
        return 0;
    for (const OutlineMark& mark : block.outlineMarks)
        model_.addOutlineEntry({mark.title, model_.pageCount() - 1, y, mark.level});
    Page& page = model_.page(model_.pageCount() - 1);
    const std::size_t first = page.items.size();
    // Taken before the block's text is appended, so it is where that text begins on the page.
    const auto textShift = static_cast<std::uint32_t>(page.text.size());
    page.text.append(block.text);
    // pageFields is walked in step with the items and must be in item order.
    auto field = block.pageFields.begin();
    for (std::size_t i = 0; i < block.items.size(); ++i) {
        Primitive item = block.items[i];
        translate(item, x, y, textShift);
        const bool isField = field != block.pageFields.end() && field->item == i;
        // An item that clipPrimitive() refuses is left out. Its page field is skipped with it, or
        // the iterator would stay on it and miss the fields that follow.
        if (clipBottom != kNoClip && !clipPrimitive(item, clipBottom)) {
            if (isField)
                ++field;
            continue;
        }
        page.items.push_back(std::move(item));
        if (isField) {
            auto& run = std::get<TextRun>(page.items.back());
            // The page number is known now and is written at once. Other kinds wait in deferred_
            // under their index on the page, which differs from the index in the block.
            if (field->kind == SystemVariableKind::PageNumber)
                setRunText(page, run, QString::number(pageNumber_), *field->metrics);
            else
                deferred_.push_back({model_.pageCount() - 1, page.items.size() - 1, *field, {}});
            ++field;
        }
    }
    return first;
}

void Generator::stretch(int page, std::size_t firstItem, const Block& block, double y,
                        double bandHeight) {
    if (counting_)
        return;
    // May be an earlier page than the current one, which is why pages are not released before the
    // row is placed.
    Page& target = model_.page(page);
    for (const StretchItem& s : block.stretchItems)
        stretchPrimitive(target.items[firstItem + s.item], y + bandHeight, s.moves);
}

// Appends the text instead of overwriting, as other runs point into the same string. The width is
// measured again because it depends on the text.
void Generator::setRunText(Page& page, TextRun& run, const QString& text,
                           const FontMetricsMm& metrics) {
    run.textOffset = static_cast<std::uint32_t>(page.text.size());
    run.textLength = static_cast<std::uint32_t>(text.size());
    run.widthMm = static_cast<float>(metrics.width(text));
    page.text.append(text);
}

QString Generator::pageFieldText(const PageField& field, int pageNumber, int pageCount) const {
    const QString count = pageCount < 0 ? QStringLiteral("…") : QString::number(pageCount);
    switch (field.kind) {
    case SystemVariableKind::PageNumber:
        return QString::number(pageNumber);
    case SystemVariableKind::PageCount:
        return count;
    case SystemVariableKind::PageNofM:
        // Each arg() fills the lowest-numbered marker left: "Page %1 of %2" gives "Page 3 of 12",
        // or "Page 3 of …" while the count is unknown.
        return QString(field.pattern).arg(pageNumber).arg(count);
    default:
        return QString();
    }
}

const FontMetricsMm& Generator::metrics(const Font& font) {
    // Consecutive texts mostly share their font: one remembered entry saves the hash lookup.
    if (!lastMetrics_ || !(lastFont_ == font)) {
        lastMetrics_ = &measurer_.metrics(font);
        lastFont_ = font;
    }
    return *lastMetrics_;
}

std::uint16_t Generator::style(const FontMetricsMm& metrics, const Font& font) {
    // An invalid colour prints as opaque black.
    const QRgb colour = font.colour.isValid() ? font.colour.rgba() : 0xff000000;
    // The metrics' address stands for the font, which avoids hashing the family name and size for
    // each text.
    const auto key = std::make_pair(&metrics, colour);
    auto it = styles_.constFind(key);
    if (it != styles_.constEnd())
        return *it;
    const std::uint16_t index =
        model_.internStyle(metrics.font(), colour, metrics.ascent(), metrics.lineHeight());
    styles_.insert(key, index);
    return index;
}

std::optional<BandOutput> Generator::collectBand(Band* band) {
    if (!band)
        return std::nullopt;
    // Runs before the visibility test, so the handler can hide or show its band for this printing.
    if (band->onBeforePrint())
        band->onBeforePrint()(*band);
    if (!band->isVisible())
        return std::nullopt;
    BandOutput out;
    out.kind = band->kind();
    // Bookmarks asked for by the band's handler (or by handlers of bands that did not print)
    // anchor at this band.
    out.statics.outlineMarks = std::move(report_.pendingOutline_);
    // A moved-from container has no guaranteed content. The marks are taken before layoutBand()
    // because that can lead to collectSubReport(), whose bands collect marks of their own.
    report_.pendingOutline_.clear();
    if (band->kind() == BandKind::Detail)
        out.maxPerPage = band->maxRowsPerPage();
    if (band->kind() == BandKind::Summary)
        out.newPageBefore = band->newPage();
    layoutBand(*band, *this, out);
    return out;
}

// Lays out a whole sub-report in memory without placing it. The parent's band carries the result,
// and layoutBand() calls this during the parent's layout, so sub-reports can nest.
std::unique_ptr<FlowOutput> Generator::collectSubReport(SubReport& subReport) {
    ChildReport& child = subReport.report();
    auto flow = std::make_unique<FlowOutput>();
    flow->columnLefts = child.columnLefts();
    flow->fill = child.columnFill();
    flow->keepTogether = subReport.keepTogether();
    // The sub-report starts afresh whenever its band is laid out, so sums do not run on from the
    // previous parent row.
    resetCalcs(child);
    if (Pipeline* pipeline = child.pipeline())
        pipeline->first();
    if (auto title = collectBand(child.band(BandKind::Title)))
        flow->title = std::move(*title);
    if (Band* headerBand = child.band(BandKind::ColumnHeader)) {
        flow->columnHeader = collectBand(headerBand);
        rejectAttachments(flow->columnHeader, *headerBand);
    }
    // The rows are only stored here, whereas the main report's are placed as they come.
    walkRows(child, [&](BandOutput&& row) { flow->rows.push_back(std::move(row)); });
    if (auto summary = collectBand(child.band(BandKind::Summary)))
        flow->summary = std::move(*summary);
    return flow;
}

void Generator::walkRows(DataReport& report, const RowSink& deliver) {
    Band* detail = report.band(BandKind::Detail);
    Pipeline* pipeline = report.pipeline();
    // Without data the detail band prints once and groups are ignored.
    if (!pipeline) {
        if (auto out = collectBand(detail))
            deliver(std::move(*out));
        return;
    }
    const auto& groups = report.groups();
    std::vector<int> breakFields;
    // Field positions are looked up once, before the loop, and reused for every row.
    for (const auto& group : groups)
        breakFields.push_back(pipeline->requireField(group->breakField(), group->name()));

    // The title's handlers may have moved the cursor; the rows start from the first one.
    pipeline->first();
    std::vector<QVariant> previous(groups.size());
    bool started = false;
    // With no rows the loop is skipped and `started` stays false, so neither group headers nor
    // footers print.
    while (!pipeline->eof()) {
        std::vector<QVariant> keys;
        keys.reserve(groups.size());
        for (int field : breakFields)
            keys.push_back(pipeline->value(field));
        // The number of groups stands for "no break". Otherwise `level` is the outermost group
        // whose key changed, and the groups inside it restart too: going from (A, 1) to (B, 1)
        // gives level 0 and closes both.
        std::size_t level = groups.size();
        if (!started) {
            level = 0;
        } else {
            for (std::size_t i = 0; i < groups.size(); ++i) {
                if (keys[i] != previous[i]) {
                    level = i;
                    break;
                }
            }
        }
        if (started && level < groups.size()) {
            // Group footers print with the last row of the group they close.
            pipeline->prior();
            emitGroupFooters(report, level, deliver);
            // Returns to the row that caused the break, whose keys have already been read.
            pipeline->next();
        }
        for (std::size_t i = level; i < groups.size(); ++i)
            emitGroupHeader(*groups[i], static_cast<int>(i), report, deliver);
        // Comes after the headers, which reset the sums of new groups, and before the detail band,
        // so a running total includes the row it prints on.
        accumulate(report);
        if (auto out = collectBand(detail))
            deliver(std::move(*out));
        previous = std::move(keys);
        started = true;
        pipeline->next();
    }
    // No further row follows to reveal a break, so the groups still open are closed here, the
    // innermost first.
    if (started)
        emitGroupFooters(report, 0, deliver);
}

void Generator::emitGroupHeader(Group& group, int level, DataReport& report,
                                const RowSink& deliver) {
    // Resets just the calcs tied to this group. Inner groups reset theirs in their own calls,
    // which follow for the same break.
    for (Calc* calc : calcsOf(report)) {
        if (calc->resetGroup() == &group)
            calc->reset();
    }
    std::optional<BandOutput> out = collectBand(group.header());
    // Laid out once, at the start of the group, so its repetitions show the values of the group's
    // first row.
    std::optional<BandOutput> continuation = collectBand(group.continuationHeader());
    if (continuation)
        rejectAttachments(continuation, *group.continuationHeader());
    if (!out && (group.newPage() || continuation)) {
        // No header printed, but the group still starts on a new page or repeats a band.
        out.emplace();
        out->kind = BandKind::GroupHeader;
    }
    if (out) {
        out->newPageBefore = group.newPage();
        out->groupLevel = level;
        // Shared and constant, so one laid-out band can serve all its repetitions.
        if (continuation)
            out->continuation = std::make_shared<const BandOutput>(std::move(*continuation));
        deliver(std::move(*out));
    }
}

void Generator::emitGroupFooters(DataReport& report, std::size_t from, const RowSink& deliver) {
    const auto& groups = report.groups();
    // Counts down from one past the index, which keeps the unsigned counter valid when `from` is
    // 0. With three groups and from = 1, footers 2 and 1 print in that order.
    for (std::size_t i = groups.size(); i > from; --i) {
        if (auto out = collectBand(groups[i - 1]->footer())) {
            out->groupLevel = static_cast<int>(i - 1);
            deliver(std::move(*out));
        }
    }
}

const std::vector<Calc*>& Generator::calcsOf(DataReport& report) {
    auto it = calcs_.find(&report);
    if (it != calcs_.end())
        return it->second;
    std::vector<Calc*> calcs;
    for (BandKind kind : {BandKind::Title, BandKind::ColumnHeader, BandKind::Detail,
                          BandKind::Summary, BandKind::PageHeader, BandKind::PageFooter}) {
        if (Band* band = report.band(kind))
            collectCalcs(*band, calcs);
    }
    for (const auto& group : report.groups()) {
        if (group->header())
            collectCalcs(*group->header(), calcs);
        if (group->footer())
            collectCalcs(*group->footer(), calcs);
    }
    // The returned reference stays valid when sub-reports add entries later, because unordered_map
    // does not move its elements.
    return calcs_.emplace(&report, std::move(calcs)).first->second;
}

void Generator::resetCalcs(DataReport& report) {
    for (Calc* calc : calcsOf(report))
        calc->reset();
}

void Generator::accumulate(DataReport& report) {
    for (Calc* calc : calcsOf(report)) {
        // A calc can sum over a pipeline of its own; it then adds that pipeline's current row each
        // time the report moves on by one.
        Pipeline* pipeline = calc->pipeline() ? calc->pipeline() : report.pipeline();
        if (!pipeline)
            throw ReportError(QStringLiteral("Component \"%1\" sums field \"%2\" but has no data "
                                             "pipeline")
                                  .arg(calc->name(), calc->field()));
        const int field = pipeline->requireField(calc->field(), calc->name());
        // A pipeline without a current row adds nothing, and neither does a null value below.
        if (!pipeline->hasRow())
            continue;
        const QVariant value = pipeline->value(field);
        if (value.isNull() || !value.isValid())
            continue;
        bool ok = false;
        // Text is accepted if it reads as a number in the C locale, whatever the report's
        // separators: "12.5" is added, "12,5" raises the error.
        const double number =
            isNumeric(value) ? value.toDouble(&ok) : value.toString().toDouble(&ok);
        if (!ok)
            throw ReportError(
                QStringLiteral("Component \"%1\": field \"%2\" holds \"%3\", which is not a number")
                    .arg(calc->name(), calc->field(), value.toString()));
        calc->add(number);
    }
}

PageModel generatePages(Report& report, const GenerateOptions& options) {
    // A new Generator per call, so its caches and counters do not outlive the run.
    return Generator(report, options).run();
}

} // namespace r10::reportengine
