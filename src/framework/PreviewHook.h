#pragma once

// How TCF_Print_Form7::Preview reaches the preview window: the preview window installs a
// routine that creates it owned by the application, keeps it as the current preview window,
// runs Execute with the report (modal, returning when the user closes it) and releases it.

#include <functional>

namespace r10::reportengine {
class Report;
}

namespace r10::framework {

using PreviewRoutine = std::function<void(reportengine::Report& report)>;

// Installs the routine Preview calls; an empty one uninstalls. Returns the previous routine.
PreviewRoutine SetPreviewRoutine(PreviewRoutine routine);
const PreviewRoutine& CurrentPreviewRoutine();

} // namespace r10::framework
