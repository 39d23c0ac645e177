/*
 * Turns one band's visible components into positioned primitives in a single walk, in container
 * order. Regions recurse into the same walk and share its placement records, where a shifted
 * component looks up how far its anchor moved; an anchor therefore has to come earlier in the
 * walk. Sub-reports and whatever is shifted below them become attachments instead of joining the
 * band's own block, since their final position is not known yet. After the walk the height is
 * settled, then the stretching shapes are lengthened, and last a static band is clipped.
 */
#include "reportengine/BandLayout.h"

#include "reportengine/Band.h"
#include "reportengine/Graphics.h"
#include "reportengine/Pipeline.h"
#include "reportengine/Region.h"
#include "reportengine/ReportError.h"
#include "reportengine/SubReport.h"
#include "reportengine/TextComponents.h"
#include "reportengine/TextMeasurer.h"
#include "reportengine/Units.h"

#include <algorithm>
#include <unordered_map>

namespace r10::reportengine {

LayoutContext::~LayoutContext() = default;

namespace {

// An invalid colour becomes 0, fully transparent, which layoutRegion reads as "no fill".
QRgb toRgb(const QColor& colour) {
    return colour.isValid() ? colour.rgba() : 0;
}

Pen toPen(const Outline& outline) {
    if (!outline.visible || outline.widthMm <= 0)
        return {};
    return {outline.colour.rgba(), static_cast<float>(outline.widthMm)};
}

QLineF edgeLine(const QRectF& r, LineEdge edge) {
    switch (edge) {
    case LineEdge::Top:
        return {r.topLeft(), r.topRight()};
    case LineEdge::Bottom:
        return {r.bottomLeft(), r.bottomRight()};
    case LineEdge::Left:
        return {r.topLeft(), r.bottomLeft()};
    case LineEdge::Right:
        return {r.topRight(), r.bottomRight()};
    }
    return {};
}

// The index the next appended primitive will get, so it has to be taken before the append.
std::uint32_t nextIndex(const Block& block) {
    return static_cast<std::uint32_t>(block.items.size());
}

// Lays out one band. Positions are in mm from the band's top-left; a block that follows a
// sub-report has its own origin, so its components are moved up by their designed top.
class BandLayout {
public:
    BandLayout(LayoutContext& context, BandOutput& out, DataReport& owner)
        : context_(context), out_(out), owner_(owner) {}

    void run(Band& band) {
        double contentBottom = 0;
        std::vector<StretchItem> stretch;
        layoutChildren(band, out_.statics, 0.0, stretch, contentBottom);
        Block& statics = out_.statics;
        // With a designed height of 10 and content ending at 14, a dynamic band becomes 14 high
        // and a static one stays 10. A dynamic band does not shrink below its design.
        statics.height =
            band.dynamicHeight() ? std::max(band.heightMm(), contentBottom) : band.heightMm();
        // Stretching shapes were placed at their designed size; only now is the bottom they must
        // reach known.
        for (const StretchItem& s : stretch)
            stretchPrimitive(statics.items[s.item], statics.height, s.moves);
        // Handed over before the clipping below, because clipBelow renumbers the block's stretch
        // items along with its primitives.
        statics.stretchItems = std::move(stretch);
        // The epsilon keeps a rounding difference from triggering a clip.
        if (!band.dynamicHeight() && contentBottom > statics.height + kLengthEpsilonMm)
            statics.clipBelow(statics.height);
    }

private:
    struct Placed {
        QRectF designed;
        // For an attachment this is not a position in the band, so followers check `attachment`
        // first.
        QRectF actual;
        bool printed = false;
        // Index in the output's attachments, or -1 when the component went into the current block.
        int attachment = -1;
    };

    // Lays out `container`'s children into `block`, moved down by `dy`. Collects the shapes that
    // stretch with this container in `stretch` and the lowest bottom of the rest in `bottom`.
    void layoutChildren(ComponentContainer& container, Block& block, double dy,
                        std::vector<StretchItem>& stretch, double& bottom) {
        for (const auto& owned : container.components()) {
            Component& c = *owned;
            // The record is made even for a hidden component: anchorOf then finds it with
            // `printed` false, and followers keep their designed place.
            Placed& placed = placed_[&c];
            placed.designed = c.rect();
            if (!c.isVisible())
                continue;
            placed.printed = true;
            const Placed* anchor = anchorOf(c);
            // Tested before the follower case, since attachSubReport deals with an attached anchor
            // itself.
            if (c.kind() == ComponentKind::SubReport) {
                attachSubReport(static_cast<SubReport&>(c), anchor, dy, placed);
                continue;
            }
            // A follower of an attachment becomes an attachment too, so a chain of shifted
            // components stays linked. It adds nothing to `bottom`.
            if (anchor && anchor->attachment >= 0) {
                attachFollower(c, *anchor, placed);
                continue;
            }
            // The shift is how far the anchor's bottom moved: designed at 8 and ending at 13 gives
            // 5, so a component designed at 10 prints at 15. The anchor's actual rect already
            // includes its container's `dy`, which is why `dy` is used only without a printed
            // anchor.
            const double shift = anchor && anchor->printed
                                     ? anchor->actual.bottom() - anchor->designed.bottom()
                                     : dy;
            placed.actual = layoutComponent(c, block, c.rect().translated(0, shift), stretch);
            // Stretching shapes take their bottom from the container, so they must not help decide
            // it.
            if (!isStretching(c))
                bottom = std::max(bottom, placed.actual.bottom());
        }
    }

    const Placed* anchorOf(const Component& c) const {
        const Component* anchor = c.shiftRelativeTo();
        if (!anchor)
            return nullptr;
        // An anchor that comes later in the walk has no record yet, and the component is then
        // placed as if it had none.
        auto it = placed_.find(anchor);
        return it == placed_.end() ? nullptr : &it->second;
    }

    static bool isStretching(const Component& c) {
        return (c.kind() == ComponentKind::Shape || c.kind() == ComponentKind::Line) &&
               static_cast<const StretchableGraphic&>(c).stretchWithParent();
    }

    // The offset has three forms. With the sub-report designed at 10 and its anchor's bottom at 8,
    // an attached anchor gives 2, measured from that attachment's end. An anchor printed in the
    // band and ending at 13 gives 15 from the band's top. Otherwise it is the designed top plus
    // the container's shift.
    void attachSubReport(SubReport& sub, const Placed* anchor, double dy, Placed& placed) {
        Attachment a;
        a.leftMm = sub.left();
        if (anchor && anchor->attachment >= 0) {
            a.anchor = anchor->attachment;
            a.offsetMm = sub.top() - anchor->designed.bottom();
        } else if (anchor && anchor->printed) {
            a.offsetMm = anchor->actual.bottom() + (sub.top() - anchor->designed.bottom());
        } else {
            a.offsetMm = sub.top() + dy;
        }
        // Collected at the sub-report's turn in the walk, after the print handlers of the data
        // texts before it have run.
        a.flow = context_.collectSubReport(sub);
        // How far the sub-report runs is unknown here; components below it refer to the attachment
        // index instead.
        placed.actual = placed.designed;
        placed.attachment = static_cast<int>(out_.attachments.size());
        out_.attachments.push_back(std::move(a));
    }

    // A component shifted below a sub-report prints wherever the sub-report ends.
    void attachFollower(Component& c, const Placed& anchor, Placed& placed) {
        // `leftMm` stays 0 because the items keep their horizontal place in the band; only the
        // vertical origin changes.
        Attachment a;
        a.anchor = anchor.attachment;
        a.offsetMm = c.top() - anchor.designed.bottom();
        std::vector<StretchItem> stretch;
        // Moving up by the designed top puts the component at 0 in its own block. For a region,
        // layoutRegion derives the same shift for the children.
        const QRectF actual =
            layoutComponent(c, a.block, c.rect().translated(0, -c.top()), stretch);
        a.block.height = actual.bottom();
        // These shapes belong to the follower's block, so they are settled against its height and
        // not the band's.
        for (const StretchItem& s : stretch)
            stretchPrimitive(a.block.items[s.item], a.block.height, s.moves);
        placed.actual = actual;
        placed.attachment = static_cast<int>(out_.attachments.size());
        out_.attachments.push_back(std::move(a));
    }

    // Appends the component's primitives and returns the rect it ended up with, whose bottom
    // drives both followers and container growth.
    QRectF layoutComponent(Component& c, Block& block, QRectF rect,
                           std::vector<StretchItem>& stretch) {
        switch (c.kind()) {
        case ComponentKind::Region:
            return layoutRegion(static_cast<Region&>(c), block, rect);
        case ComponentKind::Shape: {
            const auto& shape = static_cast<const Shape&>(c);
            if (shape.stretchWithParent())
                stretch.push_back({nextIndex(block), false});
            block.items.emplace_back(RectShape{rect, toPen(shape.outline()), toRgb(shape.fill())});
            return rect;
        }
        case ComponentKind::Line: {
            const auto& line = static_cast<const Line&>(c);
            if (line.stretchWithParent())
                stretch.push_back({nextIndex(block), line.edge() == LineEdge::Bottom});
            block.items.emplace_back(LineShape{edgeLine(rect, line.edge()), toPen(line.outline())});
            return rect;
        }
        case ComponentKind::Image: {
            const auto& image = static_cast<const Image&>(c);
            const ImagePlacement p = placeImage(rect, image.picture(), image.fit());
            // An empty placement draws nothing, yet the component still occupies its designed
            // rect.
            if (!p.target.isEmpty())
                block.items.emplace_back(ImageShape{
                    p.target,
                    std::make_shared<const ImageSource>(ImageSource{p.source, image.picture()})});
            return rect;
        }
        case ComponentKind::Label: {
            const auto& label = static_cast<const Label&>(c);
            return addText(block, label, label.caption(), rect);
        }
        case ComponentKind::DataText: {
            auto& data = static_cast<DataText&>(c);
            return addText(block, data, dataTextValue(data), rect);
        }
        case ComponentKind::Calc: {
            const auto& calc = static_cast<const Calc&>(c);
            return addText(block, calc, calcValue(calc), rect);
        }
        case ComponentKind::SystemVariable:
            return addVariable(block, static_cast<const SystemVariable&>(c), rect);
        // layoutChildren attaches sub-reports before it would get here.
        case ComponentKind::SubReport:
            break;
        }
        return rect;
    }

    // The frame is appended before the children so that they paint over it, and its bottom is
    // corrected once the region's height is known. It is reached by index because appending
    // children may reallocate the items.
    QRectF layoutRegion(Region& region, Block& block, QRectF rect) {
        const bool framed = region.outline().visible || toRgb(region.fill()) != 0;
        const std::uint32_t frameIndex = nextIndex(block);
        if (framed)
            block.items.emplace_back(
                RectShape{rect, toPen(region.outline()), toRgb(region.fill())});
        std::vector<StretchItem> stretch;
        double bottom = rect.bottom();
        // Children's rects are relative to the band, so they need only the region's own
        // displacement: a region designed at 20 and placed at 25 passes 5.
        layoutChildren(region, block, rect.top() - region.top(), stretch, bottom);
        // A region only grows; without `stretch` it keeps its height even if children run past it.
        if (region.stretch())
            rect.setBottom(std::max(rect.bottom(), bottom));
        for (const StretchItem& s : stretch)
            stretchPrimitive(block.items[s.item], rect.bottom(), s.moves);
        if (framed)
            stretchPrimitive(block.items[frameIndex], rect.bottom(), false);
        return rect;
    }

    // The component's own pipeline wins over the one of the report that owns the band.
    Pipeline& pipelineOf(const FormattedText& c) const {
        Pipeline* pipeline = c.pipeline() ? c.pipeline() : owner_.pipeline();
        if (!pipeline)
            throw ReportError(
                QStringLiteral("Component \"%1\" prints field \"%2\" but has no data pipeline")
                    .arg(c.name(), c.field()));
        return *pipeline;
    }

    QString dataTextValue(DataText& c) {
        Pipeline& pipeline = pipelineOf(c);
        // The field is looked up even when there is no row to read.
        const int field = pipeline.requireField(c.field(), c.name());
        QString text;
        if (pipeline.hasRow()) {
            const QVariant value = pipeline.value(field);
            if (!(c.blankWhenZero() && isNumericZero(value)))
                text = formatValue(value, c.displayFormat(), context_.separators());
        }
        // The text is stored before the handler runs and read back afterwards, so what the handler
        // sets is what prints. The handler also runs when the text is blank.
        c.setText(text);
        if (c.onPrint())
            c.onPrint()(c);
        return c.text();
    }

    QString calcValue(const Calc& c) const {
        // Compares the unrounded value: 0.001 still goes to the formatter.
        if (c.blankWhenZero() && c.value() == 0.0)
            return QString();
        return formatValue(QVariant(c.value()), c.displayFormat(), context_.separators());
    }

    QRectF addVariable(Block& block, const SystemVariable& v, QRectF rect) {
        if (!v.dependsOnPage()) {
            const bool withTime = v.variable() == SystemVariableKind::PrintDateTime;
            const QString format = !v.displayFormat().isEmpty() ? v.displayFormat()
                                   : withTime ? QStringLiteral("dd/mm/yyyy hh:nn:ss")
                                              : QStringLiteral("dd/mm/yyyy");
            return addText(block, v, formatDateTime(context_.printDateTime(), format), rect);
        }
        // The text is filled in when the block lands on its page.
        const FontMetricsMm& metrics = context_.metrics(v.font());
        PageField field;
        // Must be taken before the run is appended below, so that the page field points at it.
        field.item = nextIndex(block);
        field.kind = v.variable();
        field.pattern = v.pageSetText();
        field.metrics = &metrics;
        TextRun run;
        run.rect = QRectF(rect.left(), rect.top(), rect.width(), metrics.lineHeight());
        run.textOffset = static_cast<std::uint32_t>(block.text.size());
        run.style = context_.style(metrics, v.font());
        run.align = v.alignment();
        block.items.emplace_back(run);
        block.pageFields.push_back(std::move(field));
        return rect;
    }

    // The block's runs share one string. If it holds 12 characters, adding "Total" gives offset 12
    // and length 5, so the offset has to be read before the append. `width` is the measured text,
    // while `lineRect` is the space it is aligned in.
    void addLine(Block& block, QStringView text, const QRectF& lineRect, double width,
                 std::uint16_t style, HAlign align) {
        TextRun run;
        run.rect = lineRect;
        run.textOffset = static_cast<std::uint32_t>(block.text.size());
        run.textLength = static_cast<std::uint32_t>(text.size());
        run.widthMm = static_cast<float>(width);
        run.style = style;
        run.align = align;
        block.text.append(text);
        block.items.emplace_back(run);
    }

    QRectF addText(Block& block, const TextComponent& c, const QString& text, QRectF rect) {
        // Blank text adds no primitive and keeps the designed rect, even for an auto-sized or
        // stretching component.
        if (text.isEmpty())
            return rect;
        const FontMetricsMm& metrics = context_.metrics(c.font());
        const std::uint16_t style = context_.style(metrics, c.font());
        const double lineHeight = metrics.lineHeight();

        if (!c.wordWrap()) {
            QString single = text;
            if (single.contains(u'\n') || single.contains(u'\r')) {
                // The pair goes first; otherwise it would turn into two spaces.
                single.replace(QLatin1String("\r\n"), QLatin1String(" "));
                single.replace(u'\n', u' ');
                single.replace(u'\r', u' ');
            }
            // Auto-size keeps the edge or centre that the alignment fixes. A centred text 30 wide
            // in a rect of 40 moves each side in by 5; one 50 wide moves each side out by 5.
            if (c.autoSize()) {
                const double width = metrics.width(single);
                if (c.alignment() == HAlign::Right)
                    rect.setLeft(rect.right() - width);
                else if (c.alignment() == HAlign::Centre)
                    rect.adjust((rect.width() - width) / 2, 0, -(rect.width() - width) / 2, 0);
                else
                    rect.setWidth(width);
                addLine(block, single, QRectF(rect.left(), rect.top(), rect.width(), lineHeight),
                        width, style, c.alignment());
                return rect;
            }
            const LineSpan span = fitLine(single, rect.width(), metrics);
            addLine(block, QStringView(single).left(span.length),
                    QRectF(rect.left(), rect.top(), rect.width(), lineHeight), span.widthMm, style,
                    c.alignment());
            return rect;
        }

        const std::vector<LineSpan> lines = wrapText(text, rect.width(), metrics);
        // Five lines of 4 mm in a 12 mm box make it 20 mm high. Without `stretch` the box stays
        // and the loop below drops lines that do not fit.
        if (c.stretch())
            rect.setHeight(std::max(rect.height(), static_cast<double>(lines.size()) * lineHeight));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const double top = rect.top() + static_cast<double>(i) * lineHeight;
            // The first line prints even in a box lower than one line. In a 10 mm box with 4 mm
            // lines the third would end at 12, so two print.
            if (i > 0 && top + lineHeight > rect.bottom() + kLengthEpsilonMm)
                break;
            addLine(block, QStringView(text).mid(lines[i].start, lines[i].length),
                    QRectF(rect.left(), top, rect.width(), lineHeight), lines[i].widthMm, style,
                    c.alignment());
        }
        return rect;
    }

    LayoutContext& context_;
    BandOutput& out_;
    DataReport& owner_;
    // Node-based: references to entries stay valid while regions add their children.
    std::unordered_map<const Component*, Placed> placed_;
};

} // namespace

// A new BandLayout for each call starts with no placement records, so anchors cannot refer to an
// earlier printing of the band.
void layoutBand(Band& band, LayoutContext& context, BandOutput& out) {
    BandLayout(context, out, band.owner()).run(band);
}

} // namespace r10::reportengine
