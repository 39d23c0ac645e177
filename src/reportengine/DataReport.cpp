/*
 * Holds a report's bands, groups and columns. Bands sit in one slot per kind, while groups form a
 * list in the order they were added. Both are registered with the root report before they are
 * stored, so a failed registration leaves the report's own lists unchanged.
 */
#include "reportengine/DataReport.h"

#include "reportengine/Report.h"
#include "reportengine/ReportError.h"

namespace r10::reportengine {

DataReport::DataReport(Report& root) : root_(root) {}

DataReport::~DataReport() = default;

Band& DataReport::addBand(BandKind kind, const QString& name, double heightMm) {
    if (kind == BandKind::GroupHeader || kind == BandKind::GroupFooter)
        throw ReportError(
            QStringLiteral("Band \"%1\": group bands are added to their group").arg(name));
    if ((kind == BandKind::PageHeader || kind == BandKind::PageFooter) && !isMainReport())
        throw ReportError(
            QStringLiteral("Band \"%1\": page headers and footers belong to the main report")
                .arg(name));
    // The kind's numeric value is the slot index, so the band array depends on the enum's values.
    auto& slot = bands_[static_cast<int>(kind)];
    if (slot)
        throw ReportError(
            QStringLiteral("Band \"%1\": the report already has a band of this kind").arg(name));
    auto band = std::make_unique<Band>(name, kind, heightMm, *this, root_);
    root_.registerObject(*band);
    slot = std::move(band);
    return *slot;
}

// Null when no band of this kind was added.
Band* DataReport::band(BandKind kind) const {
    return bands_[static_cast<int>(kind)].get();
}

Group& DataReport::addGroup(const QString& name, const QString& breakField) {
    auto group = std::make_unique<Group>(name, breakField, *this, root_);
    root_.registerObject(*group);
    groups_.push_back(std::move(group));
    return *groups_.back();
}

void DataReport::setColumns(std::vector<double> leftsMm, ColumnFill fill) {
    // Keeps at least one column, so an empty list means a single column at the left edge.
    if (leftsMm.empty())
        leftsMm.push_back(0.0);
    columnLefts_ = std::move(leftsMm);
    columnFill_ = fill;
}

} // namespace r10::reportengine
