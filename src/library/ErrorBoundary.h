#pragma once

// The boundary between the host and the module: every export runs its body through
// `guardExport`, so that no C++ exception crosses into the host and no failure is swallowed.

#include "library/ExportThread.h"

#include <exception>
#include <string>

namespace r10::library {

// Records `message` as the calling thread's last error and writes it to stderr.
void recordFailure(const char* exportName, const std::string& message) noexcept;
void clearLastError() noexcept;
const char* lastError() noexcept;

// Runs `body` on the module's thread (see ExportThread.h); returns 0 on success. A call from
// another thread and any exception become a recorded failure and status 1.
template <class Body> int guardExport(const char* exportName, Body&& body) noexcept {
    clearLastError();
    try {
        const ExportCall call(exportName);
        body();
        return 0;
    } catch (const std::exception& e) {
        recordFailure(exportName, e.what());
    } catch (...) {
        recordFailure(exportName, "unknown failure");
    }
    return 1;
}

} // namespace r10::library
