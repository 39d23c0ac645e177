#pragma once

#include "reportengine/Graphics.h"

namespace r10::reportengine {

// A block of components shown or hidden together. Its children are positioned, like every
// component, from the top-left of the band; when the region moves (shifted below another
// component) they move with it. With stretch (the default) the region grows to hold children that
// grew (wrapped text), and children set to stretch with their parent reach its new bottom.
// A region is never split across pages: it prints whole on one page.
// An outline or fill, when set, is drawn behind the children. Sub-reports cannot go in a region.
class Region : public Component, public ComponentContainer {
public:
    Region(QString name, QRectF rectMm);
    ComponentKind kind() const override { return ComponentKind::Region; }

    bool stretch() const { return stretch_; }
    void setStretch(bool stretch) { stretch_ = stretch; }

    // No outline unless one is set.
    const Outline& outline() const { return outline_; }
    void setOutline(const Outline& outline) { outline_ = outline; }

    QColor fill() const { return fill_; }
    void setFill(const QColor& colour) { fill_ = colour; }

protected:
    void attach(Report& root, Band& band) override;
    bool acceptsSubReports() const override { return false; }

private:
    bool stretch_ = true;
    Outline outline_{Qt::black, kDefaultPenWidthMm, false};
    QColor fill_;
};

} // namespace r10::reportengine
