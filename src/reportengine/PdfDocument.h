#pragma once

#include "reportengine/PageModel.h"

#include <QIODevice>
#include <QString>

#include <vector>

namespace r10::reportengine {

// Writes the pages `pages` (indexes into `model`, in that order; an empty list gives one blank
// page) as a PDF to `out`: the model's paper size, `title` and the model's subject and creator
// as the document's information, fonts embedded as subsets with their text searchable, each
// image once. Pages are built and compressed on every core and written in order as they are
// ready. Throws ReportError when a font cannot be embedded; write errors are the device's to
// report.
void writePdfDocument(const PageModel& model, const std::vector<int>& pages, const QString& title,
                      QIODevice& out);

} // namespace r10::reportengine
