#!/usr/bin/env bash
# The Windows module: installs the cross toolchains and wine, builds (or takes from the cache)
# Qt, SQLite, Argon2 and libxlsxwriter for MinGW, cross-builds r10ph.dll, r10.exe and the test
# programs, makes the deployable folder and its zip, and runs the tests under wine. Exits non-zero
# on any failure.
#
# Two roads, chosen by whether this machine's kernel runs 32-bit programs
# (scripts/mingw/runs-32bit.sh; R10_RUNS_32BIT=1 or 0 sets the answer):
#   32-bit: the plant's 32-bit build (build-windows) is built whole and its tests run under
#           wine32, the Win32 host test among them.
#   64-bit: the 32-bit module is still built and its export table checked (build-windows), and
#           a 64-bit build of the same sources (build-windows64) runs the tests under wine64.
# Either way the tests' results are summed up at the end, every skipped case with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."

log() { echo "test-windows: $*" >&2; }

./scripts/install-deps.sh --windows

road=64
if ./scripts/mingw/runs-32bit.sh; then
    road=32
fi
log "taking the $road-bit road"

# The report's PDF text is compared with the Linux build's r10 when ./test.sh has built it.
linux_r10=()
[ -x build-test/r10 ] && linux_r10=(-DR10_LINUX_R10="$PWD/build-test/r10")

# Builds one kind (preset, processor) and, when asked, runs all of its tests.
build_kind() { # preset arch [targets...]
    local preset=$1 arch=$2
    shift 2
    local R10_MINGW_PREFIX R10_MINGW_LIBS
    eval "$(R10_MINGW_ARCH=$arch ./scripts/build-qt-mingw.sh)"
    export R10_MINGW_PREFIX R10_MINGW_LIBS
    cmake --preset "$preset" "${linux_r10[@]}" >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build --preset "$preset" --parallel "$(nproc)" --target "$@"
    else
        cmake --build --preset "$preset" --parallel "$(nproc)"
    fi
    cmake --build --preset "$preset" --target windows-deploy
}

run_tests() { # build-dir [ctest arguments...]
    local dir=$1
    shift
    rm -rf "$dir/test-results"
    local status=0
    # One display for every program that shows a real window (the host tests).
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
            ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" "$@" || status=$?
    else
        ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" "$@" || status=$?
    fi
    python3 scripts/mingw/test-summary.py "$dir/test-results" || status=1
    return $status
}

status=0
if [ "$road" = 32 ]; then
    build_kind windows i686
    R10_MINGW_PREFIX=$(R10_MINGW_ARCH=i686 ./scripts/build-qt-mingw.sh | sed -n 's/^R10_MINGW_PREFIX=//p')
    export R10_MINGW_PREFIX
    run_tests build-windows || status=$?
else
    # The plant's 32-bit module: built and checked, not run.
    build_kind windows i686 r10ph r10
    ctest --test-dir build-windows --output-on-failure -R '^windows_exports$' || status=$?
    build_kind windows64 x86_64
    R10_MINGW_PREFIX=$(R10_MINGW_ARCH=x86_64 ./scripts/build-qt-mingw.sh | sed -n 's/^R10_MINGW_PREFIX=//p')
    export R10_MINGW_PREFIX
    run_tests build-windows64 || status=$?
fi
exit $status
