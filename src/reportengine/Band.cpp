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
    if (header_)
        throw ReportError(QStringLiteral("Group \"%1\" already has a header").arg(this->name()));
    auto band = std::make_unique<Band>(name, BandKind::GroupHeader, heightMm, owner_, root_);
    root_.registerObject(*band);
    header_ = std::move(band);
    return *header_;
}

Band& Group::setFooter(const QString& name, double heightMm) {
    if (footer_)
        throw ReportError(QStringLiteral("Group \"%1\" already has a footer").arg(this->name()));
    auto band = std::make_unique<Band>(name, BandKind::GroupFooter, heightMm, owner_, root_);
    root_.registerObject(*band);
    footer_ = std::move(band);
    return *footer_;
}

} // namespace r10::reportengine
