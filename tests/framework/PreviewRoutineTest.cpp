// Preview of the request frame hands the report to the routine the preview window installs.

#include "framework/PreviewHook.h"
#include "framework/ReportRequestFrame.h"

#include "reportengine/Report.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace r10::framework {
namespace {

TEST(PreviewHookTest, PreviewRunsTheInstalledRoutine) {
    auto frame = CreateForm<TCF_Print_Form7>();
    reportengine::Report report("relatorio");
    const PreviewRoutine none = SetPreviewRoutine({});
    EXPECT_THROW(frame->Preview(frame.get(), report), std::logic_error);

    reportengine::Report* shown = nullptr;
    SetPreviewRoutine([&](reportengine::Report& r) { shown = &r; });
    frame->Preview(frame.get(), report);
    EXPECT_EQ(shown, &report);
    SetPreviewRoutine(none);
}

} // namespace
} // namespace r10::framework
