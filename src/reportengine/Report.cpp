/*
 * Fills and reads the report's name registry, and works out from the run state whether the current
 * page is the last.
 */
#include "reportengine/Report.h"

#include "reportengine/Component.h"
#include "reportengine/ReportError.h"

namespace r10::reportengine {

Report::Report(QString name) : ReportObject(std::move(name)), DataReport(*this) {
    // The report takes the first entry, so a later object bearing the report's own name is
    // refused.
    registerObject(*this);
}

Report::~Report() = default;

Component* Report::component(const QString& name) const {
    return find<Component>(name);
}

bool Report::isLastPage() const {
    if (!state_.generating)
        return false;
    if (state_.inLastFooter)
        return true;
    // A count of 0 means not yet known; with 3 pages known, only page 3 gives true.
    return state_.pageCount > 0 && state_.pageNumber == state_.pageCount;
}

void Report::registerObject(ReportObject& object) {
    if (object.name().isEmpty())
        throw ReportError(QStringLiteral("Report \"%1\": every object needs a name").arg(name()));
    // Checked before inserting, because QHash::insert would silently replace the earlier object's
    // pointer.
    if (objects_.contains(object.name()))
        throw ReportError(QStringLiteral("Report \"%1\": the name \"%2\" is used twice")
                              .arg(name(), object.name()));
    objects_.insert(object.name(), &object);
}

} // namespace r10::reportengine
