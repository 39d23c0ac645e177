#pragma once

#include "reportengine/Component.h"
#include "reportengine/DataReport.h"

#include <memory>

namespace r10::reportengine {

// The report inside a sub-report component: title, column header, detail and summary bands (and
// groups) over its own pipeline.
class ChildReport : public DataReport {
public:
    explicit ChildReport(Report& root) : DataReport(root) {}
};

// A child report printed inside a band, at the component's left and top, as tall as its rows
// need: it continues on the next pages when it does not fit (with its column header repeated),
// and the band holding it grows to its end. Its pipeline restarts (first()) every time it prints.
class SubReport : public Component {
public:
    SubReport(QString name, QRectF rectMm);
    ~SubReport() override;
    ComponentKind kind() const override { return ComponentKind::SubReport; }

    // Available once the component was added to a band.
    ChildReport& report() const;

    // Keep together: when the whole sub-report does not fit in what is left of the page, but would
    // fit on an empty one, and the page already holds rows (detail bands, group footers or
    // summaries, not only headers), it starts on the next page instead of splitting.
    bool keepTogether() const { return keepTogether_; }
    void setKeepTogether(bool keep) { keepTogether_ = keep; }

protected:
    void attach(Report& root, Band& band) override;

private:
    std::unique_ptr<ChildReport> report_;
    bool keepTogether_ = false;
};

} // namespace r10::reportengine
