// The request frame's showPreview hands the report to a replaced preview routine, and the
// preview window comes back once the routine is restored.

#include "framework/ReportRequestFrame.h"

#include "reportengine/Report.h"

#include <gtest/gtest.h>

namespace r10::framework {
namespace {

TEST(PreviewRoutineTest, ShowPreviewRunsTheReplacedRoutine) {
    auto frame = createWindow<ReportRequestFrame>();
    reportengine::Report report("relatorio");
    reportengine::Report* shown = nullptr;
    const PreviewRoutine previous = setPreviewRoutine([&](reportengine::Report& r) { shown = &r; });
    EXPECT_FALSE(previous) << "the preview window is the default";
    frame->showPreview(report);
    EXPECT_EQ(shown, &report);
    const PreviewRoutine replaced = setPreviewRoutine(previous);
    EXPECT_TRUE(replaced);
}

} // namespace
} // namespace r10::framework
