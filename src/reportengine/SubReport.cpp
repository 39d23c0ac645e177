/*
 * Creates the child report only on attachment, since it is built from the root report; until then
 * report() throws.
 */
#include "reportengine/SubReport.h"

#include "reportengine/ReportError.h"

namespace r10::reportengine {

SubReport::SubReport(QString name, QRectF rectMm) : Component(std::move(name), rectMm) {}

SubReport::~SubReport() = default;

ChildReport& SubReport::report() const {
    if (!report_)
        throw ReportError(
            QStringLiteral("Sub-report \"%1\" has no report before it is added to a band")
                .arg(name()));
    return *report_;
}

void SubReport::attach(Report& root, Band& band) {
    // Runs first, so if it throws, no child report is created.
    Component::attach(root, band);
    report_ = std::make_unique<ChildReport>(root);
}

} // namespace r10::reportengine
