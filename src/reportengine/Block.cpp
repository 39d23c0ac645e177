/*
 * Cuts and lengthens laid-out primitives once the height of what holds them is known.
 * clipPrimitive and stretchPrimitive change a single item in place, each kind by its own rule.
 * Block::clipBelow applies the cut to a whole block and renumbers the lists that refer to items by
 * index.
 */
#include "reportengine/Block.h"

#include "reportengine/Units.h"

#include <algorithm>

namespace r10::reportengine {

bool clipPrimitive(Primitive& item, double limit) {
    const double eps = kLengthEpsilonMm;
    // A line of text prints whole or not at all; one that only overhangs the limit (a label a
    // little taller than the strip that holds it) still prints.
    if (auto* text = std::get_if<TextRun>(&item))
        return text->rect.center().y() <= limit + eps;
    if (auto* rect = std::get_if<RectShape>(&item)) {
        if (rect->rect.top() >= limit - eps)
            return false;
        if (rect->rect.bottom() > limit)
            rect->rect.setBottom(limit);
        return true;
    }
    // A line overhanging by no more than the epsilon is kept and pulled up to the limit.
    if (auto* line = std::get_if<LineShape>(&item)) {
        QPointF p1 = line->line.p1();
        QPointF p2 = line->line.p2();
        if (std::min(p1.y(), p2.y()) > limit + eps)
            return false;
        p1.setY(std::min(p1.y(), limit));
        p2.setY(std::min(p2.y(), limit));
        line->line = QLineF(p1, p2);
        return true;
    }
    if (auto* image = std::get_if<ImageShape>(&item)) {
        if (image->rect.top() >= limit - eps)
            return false;
        if (image->rect.bottom() > limit) {
            // The picture is cut in proportion, not squeezed: an image from 10 to 30 with the
            // limit at 15 keeps 0.25, the top quarter of its source. The source is copied first
            // because the shared one is const.
            const double keep = (limit - image->rect.top()) / image->rect.height();
            ImageSource cut = *image->picture;
            cut.source.setHeight(cut.source.height() * keep);
            image->picture = std::make_shared<const ImageSource>(std::move(cut));
            image->rect.setBottom(limit);
        }
        return true;
    }
    return true;
}

// Text runs and images are left as they are.
void stretchPrimitive(Primitive& item, double bottom, bool moves) {
    if (auto* rect = std::get_if<RectShape>(&item)) {
        rect->rect.setBottom(bottom);
    } else if (auto* line = std::get_if<LineShape>(&item)) {
        QPointF p1 = line->line.p1();
        QPointF p2 = line->line.p2();
        if (moves) {
            p1.setY(bottom);
            p2.setY(bottom);
        } else if (p1.y() > p2.y()) {
            p1.setY(bottom);
        } else {
            p2.setY(bottom);
        }
        line->line = QLineF(p1, p2);
    }
}

void Block::clipBelow(double limit) {
    std::vector<Primitive> kept;
    kept.reserve(items.size());
    // Old index to new, -1 for a dropped item: if the second of three goes, this holds 0, -1, 1.
    std::vector<std::int64_t> newIndex(items.size(), -1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        Primitive item = items[i];
        if (clipPrimitive(item, limit)) {
            newIndex[i] = static_cast<std::int64_t>(kept.size());
            kept.push_back(std::move(item));
        }
    }
    // `text` is not compacted, so the offsets of the remaining runs still hold.
    items = std::move(kept);
    auto remap = [&](std::uint32_t& index) {
        if (newIndex[index] < 0)
            return false;
        index = static_cast<std::uint32_t>(newIndex[index]);
        return true;
    };
    std::erase_if(stretchItems, [&](StretchItem& stretch) { return !remap(stretch.item); });
    std::erase_if(pageFields, [&](PageField& field) { return !remap(field.item); });
}

} // namespace r10::reportengine
