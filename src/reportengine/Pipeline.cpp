/*
 * Looks up a field by name and turns a missing one into an error.
 */
#include "reportengine/Pipeline.h"

#include "reportengine/ReportError.h"

namespace r10::reportengine {

Pipeline::~Pipeline() = default;

// Of names that differ only in case, the first one wins.
int Pipeline::fieldIndex(const QString& field) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Uses the virtual fieldIndex(), so a subclass's own lookup applies here too.
int Pipeline::requireField(const QString& field, const QString& user) const {
    const int index = fieldIndex(field);
    if (index < 0)
        throw ReportError(
            QStringLiteral("Field \"%1\" not found in data pipeline \"%2\" (component \"%3\")")
                .arg(field, name(), user));
    return index;
}

} // namespace r10::reportengine
