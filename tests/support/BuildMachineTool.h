#pragma once

// Tests that start a tool of the build machine (pdftotext, pdfinfo, qpdf, ... from
// scripts/install-deps.sh). They are Linux programs: a Windows test program (run
// under wine) cannot start them and read what they print, so a test that needs them says so at
// its start with R10_REQUIRE_BUILD_MACHINE_TOOLS() and is skipped there. On Windows the report's
// PDF text is compared with Linux's outside the test programs, by the build machine itself
// (tests/windows/compare-report.sh).

#ifdef _WIN32
#define R10_REQUIRE_BUILD_MACHINE_TOOLS()                                                          \
    GTEST_SKIP() << "reads the PDF with the build machine's Linux PDF tools (poppler, qpdf), "     \
                    "which a Windows program cannot run; windows_report_matches_linux compares "   \
                    "the Windows report's text"
#else
#define R10_REQUIRE_BUILD_MACHINE_TOOLS() static_cast<void>(0)
#endif
