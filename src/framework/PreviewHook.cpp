/*
 * Keeps one preview routine for the whole program in a function-local static, built on first use,
 * and swaps or returns it.
 */
#include "framework/PreviewHook.h"

#include <utility>

namespace r10::framework {

namespace {

PreviewRoutine& installed() {
    static PreviewRoutine routine;
    return routine;
}

} // namespace

PreviewRoutine SetPreviewRoutine(PreviewRoutine routine) {
    return std::exchange(installed(), std::move(routine));
}

const PreviewRoutine& CurrentPreviewRoutine() {
    return installed();
}

} // namespace r10::framework
