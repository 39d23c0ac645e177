/*
 * Ties components to their container, band and report. A container must be bound to a band before
 * it can adopt anything, and adoption checks, registers, stores and then attaches the component.
 */
#include "reportengine/Component.h"

#include "reportengine/Report.h"
#include "reportengine/ReportError.h"

namespace r10::reportengine {

Component::Component(QString name, QRectF rectMm) : ReportObject(std::move(name)), rect_(rectMm) {}

void Component::attach(Report&, Band& band) {
    band_ = &band;
}

ComponentContainer::~ComponentContainer() = default;

void ComponentContainer::bindContainer(Report& root, Band& band) {
    root_ = &root;
    band_ = &band;
}

void ComponentContainer::adopt(std::unique_ptr<Component> component) {
    if (!root_ || !band_)
        throw ReportError(QStringLiteral("Component \"%1\" added to a container outside a band")
                              .arg(component->name()));
    if (!acceptsSubReports() && component->kind() == ComponentKind::SubReport)
        throw ReportError(QStringLiteral("Sub-report \"%1\" cannot be placed in a region")
                              .arg(component->name()));
    // Registered before it is stored, so a name that is already used throws and leaves the
    // container unchanged.
    root_->registerObject(*component);
    // Taken before the move, which empties `component`.
    Component& ref = *component;
    components_.push_back(std::move(component));
    ref.attach(*root_, *band_);
}

} // namespace r10::reportengine
