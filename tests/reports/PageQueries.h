#pragma once

// Questions the report's tests ask of a page model.

#include "reportengine/PageModel.h"

#include <QList>
#include <QString>

namespace r10::reports::test {

// Indexes of the pages that hold a text run reading exactly `text`, in page order.
inline QList<int> pagesWith(const reportengine::PageModel& model, const QString& text) {
    QList<int> pages;
    for (const auto& found : model.texts())
        if (found.text == text && !pages.contains(found.page))
            pages << found.page;
    return pages;
}

} // namespace r10::reports::test
