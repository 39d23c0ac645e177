/*
 * Works out in millimetres where a picture lands: placeImage() takes the natural size, lets
 * fitImage() lay it out against the box, then cuts the result to the box and maps the cut back to
 * pixels.
 */
#include "reportengine/Graphics.h"

#include <algorithm>

namespace r10::reportengine {

QSizeF naturalSizeMm(const QImage& picture) {
    auto mmAlong = [](int pixels, int dotsPerMeter) {
        // Without a stated resolution, 96 pixels come out as one inch.
        const double dpm = dotsPerMeter > 0 ? dotsPerMeter : 96.0 / kMmPerInch * 1000.0;
        return pixels / dpm * 1000.0;
    };
    return {mmAlong(picture.width(), picture.dotsPerMeterX()),
            mmAlong(picture.height(), picture.dotsPerMeterY())};
}

QRectF fitImage(const QRectF& box, const QSizeF& pictureMm, const ImageFit& fit) {
    QSizeF size = pictureMm;
    if (fit.stretch) {
        size = box.size();
        if (fit.keepAspectRatio && pictureMm.width() > 0 && pictureMm.height() > 0) {
            // The smaller ratio keeps both sides inside: a 40 x 40 picture in a 100 x 50 box
            // scales by 1.25 to 50 x 50.
            const double scale =
                std::min(box.width() / pictureMm.width(), box.height() / pictureMm.height());
            size = pictureMm * scale;
        }
    }
    QRectF target(box.topLeft(), size);
    if (fit.centre)
        target.moveCenter(box.center());
    return target;
}

ImagePlacement placeImage(const QRectF& box, const QImage& picture, const ImageFit& fit) {
    if (picture.isNull() || box.isEmpty())
        return {};
    const QRectF full = fitImage(box, naturalSizeMm(picture), fit);
    const QRectF visible = full.intersected(box);
    // Returning here also keeps a zero width or height out of the divisions below.
    if (visible.isEmpty() || full.isEmpty())
        return {};
    const double sx = picture.width() / full.width();
    const double sy = picture.height() / full.height();
    const QRectF source((visible.left() - full.left()) * sx, (visible.top() - full.top()) * sy,
                        visible.width() * sx, visible.height() * sy);
    return {visible, source};
}

} // namespace r10::reportengine
