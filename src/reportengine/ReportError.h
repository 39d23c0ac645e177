#pragma once

#include <QString>

#include <stdexcept>

namespace r10::reportengine {

// The one error the engine raises: a definition it cannot print (a field missing from a pipeline,
// a duplicate name, a misplaced component) or an output it cannot write. The message names the
// component, field or file at fault.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace r10::reportengine
