#!/usr/bin/env bash
# Installs the dependencies, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test with CTest; then the Windows module: the 32-bit
# DLL built and checked, and the test programs under wine (scripts/test-windows.sh, which says
# whether it runs them 32-bit or 64-bit on this machine). Exits non-zero on any failure.
# R10_SKIP_WINDOWS=1 leaves the Windows part out (a quick Linux-only run).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=build-test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DR10_SANITIZE=ON \
    -DR10_BUILD_TESTS=ON -DR10_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 || status=$?

if [ "${R10_SKIP_WINDOWS:-0}" != 1 ]; then
    ./scripts/test-windows.sh || status=1
fi
exit $status
