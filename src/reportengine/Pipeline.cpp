#include "reportengine/Pipeline.h"

namespace r10::reportengine {

Pipeline::~Pipeline() = default;

int Pipeline::fieldIndex(const QString& field) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace r10::reportengine
