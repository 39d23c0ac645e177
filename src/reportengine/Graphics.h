#pragma once

#include "reportengine/Component.h"
#include "reportengine/Units.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>

namespace r10::reportengine {

// Outline of a shape or a line: colour and width in mm; hidden draws no outline.
struct Outline {
    QColor colour = Qt::black;
    double widthMm = kDefaultPenWidthMm;
    bool visible = true;
};

// Components that can grow with what holds them (their band, or their region).
class StretchableGraphic : public Component {
public:
    using Component::Component;

    // Makes the component reach the bottom of its band or region, however tall that grows.
    bool stretchWithParent() const { return stretchWithParent_; }
    void setStretchWithParent(bool stretch) { stretchWithParent_ = stretch; }

    const Outline& outline() const { return outline_; }
    void setOutline(const Outline& outline) { outline_ = outline; }
    void setOutlineColour(const QColor& colour) { outline_.colour = colour; }

private:
    bool stretchWithParent_ = false;
    Outline outline_;
};

// A rectangle, outlined or not, filled or not.
class Shape : public StretchableGraphic {
public:
    using StretchableGraphic::StretchableGraphic;
    ComponentKind kind() const override { return ComponentKind::Shape; }

    // No fill when the colour is invalid or fully transparent.
    QColor fill() const { return fill_; }
    void setFill(const QColor& colour) { fill_ = colour; }

private:
    QColor fill_;
};

// A line along one edge of the component's box.
enum class LineEdge { Top, Bottom, Left, Right };

class Line : public StretchableGraphic {
public:
    using StretchableGraphic::StretchableGraphic;
    ComponentKind kind() const override { return ComponentKind::Line; }

    LineEdge edge() const { return edge_; }
    void setEdge(LineEdge edge) { edge_ = edge; }

private:
    LineEdge edge_ = LineEdge::Top;
};

// How a picture is fitted into its box.
struct ImageFit {
    bool stretch = false;         // scale the picture to the box
    bool keepAspectRatio = false; // when stretching, keep the picture's proportions
    bool centre = false;          // centre the picture in the box
};

// A picture. A null picture (none loaded, or the load failed) prints nothing.
class Image : public Component {
public:
    using Component::Component;
    ComponentKind kind() const override { return ComponentKind::Image; }

    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture) { picture_ = picture; }

    const ImageFit& fit() const { return fit_; }
    void setFit(const ImageFit& fit) { fit_ = fit; }

private:
    QImage picture_;
    ImageFit fit_;
};

// Where a picture of natural size `pictureMm` lands in `box` under `fit`. Unstretched pictures
// keep their natural size (from the image's resolution) and are cut to the box.
QRectF fitImage(const QRectF& box, const QSizeF& pictureMm, const ImageFit& fit);

// The part of a picture that prints and where: `target` in mm (inside the box), `source` in the
// picture's pixels. An empty target prints nothing.
struct ImagePlacement {
    QRectF target;
    QRectF source;
};
ImagePlacement placeImage(const QRectF& box, const QImage& picture, const ImageFit& fit);

// Natural size of a picture in mm, from its resolution (96 dpi when it states none).
QSizeF naturalSizeMm(const QImage& picture);

} // namespace r10::reportengine
