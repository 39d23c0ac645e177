/*
 * Builds bands and ties them to their report. A group starts without bands; each band setter
 * passes its own slot to addBand, which creates the band, registers it with the report and gives
 * the group ownership. The returned reference holds as long as the group lives, since a filled
 * slot is not replaced.
 */
#include "reportengine/Band.h"

#include "reportengine/Report.h"
#include "reportengine/ReportError.h"

namespace r10::reportengine {

Band::Band(QString name, BandKind kind, double heightMm, DataReport& owner, Report& root)
    : ReportObject(std::move(name)), kind_(kind), heightMm_(heightMm), owner_(owner) {
    bindContainer(root, *this);
}

Group::Group(QString name, QString breakField, DataReport& owner, Report& root)
    : ReportObject(std::move(name)), breakField_(std::move(breakField)), owner_(owner),
      root_(root) {}

Group::~Group() = default;

Band& Group::setHeader(const QString& name, double heightMm) {
    return addBand(header_, BandKind::GroupHeader, name, heightMm);
}

Band& Group::setFooter(const QString& name, double heightMm) {
    return addBand(footer_, BandKind::GroupFooter, name, heightMm);
}

Band& Group::setContinuationHeader(const QString& name, double heightMm) {
    // The kind is GroupHeader here too, so kind() alone does not tell this band from the group's
    // header.
    return addBand(continuationHeader_, BandKind::GroupHeader, name, heightMm);
}

Band& Group::addBand(std::unique_ptr<Band>& slot, BandKind kind, const QString& name,
                     double heightMm) {
    if (slot)
        throw ReportError(QStringLiteral("Group \"%1\" already has a %2")
                              .arg(this->name(), &slot == &footer_ ? QStringLiteral("footer")
                                                 : &slot == &header_
                                                     ? QStringLiteral("header")
                                                     : QStringLiteral("continuation header")));
    auto band = std::make_unique<Band>(name, kind, heightMm, owner_, root_);
    // Registered before it is stored: if registerObject throws, the band is destroyed and the slot
    // stays empty.
    root_.registerObject(*band);
    slot = std::move(band);
    return *slot;
}

} // namespace r10::reportengine
