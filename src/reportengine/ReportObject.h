#pragma once

#include <QString>

namespace r10::reportengine {

// Anything of a report definition that has a name: the report, its bands, groups and components.
// Names are unique within a report (sub-reports included); Report::find<T>(name) looks them up.
class ReportObject {
public:
    explicit ReportObject(QString name) : name_(std::move(name)) {}
    virtual ~ReportObject() = default;
    ReportObject(const ReportObject&) = delete;
    ReportObject& operator=(const ReportObject&) = delete;

    const QString& name() const { return name_; }

private:
    QString name_;
};

} // namespace r10::reportengine
