/*
 * Attaches a region as a component first, then binds its container side to the same report and
 * band.
 */
#include "reportengine/Region.h"

namespace r10::reportengine {

Region::Region(QString name, QRectF rectMm) : Component(std::move(name), rectMm) {}

void Region::attach(Report& root, Band& band) {
    Component::attach(root, band);
    bindContainer(root, band);
}

} // namespace r10::reportengine
