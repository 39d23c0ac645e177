#!/usr/bin/env bash
# The 32-bit Windows module: installs the cross toolchain and wine, builds (or takes from the
# cache) Qt, SQLite and Argon2 for MinGW, cross-builds r10ph.dll, r10.exe and the test programs
# with the `windows` preset, fills the deployable folder (build-windows/deploy) and runs the
# tests under wine. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh --windows

R10_MINGW_PREFIX=$(./scripts/build-qt-mingw.sh | tail -n1)
export R10_MINGW_PREFIX

# The report's PDF text is compared with the Linux build's r10 when ./test.sh has built it.
linux_r10=()
[ -x build-test/r10 ] && linux_r10=(-DR10_LINUX_R10="$PWD/build-test/r10")
cmake --preset windows "${linux_r10[@]}"
cmake --build --preset windows --parallel "$(nproc)"
cmake --build build-windows --target windows-deploy

# wine runs 32-bit Windows programs only where the kernel runs 32-bit x86 code.
if ! ./scripts/mingw/wine-run.sh cmd /c exit 0 >/dev/null 2>&1; then
    echo "test-windows: wine cannot run 32-bit programs on this machine (the kernel's IA-32" \
        "emulation is off?); only the build-time checks run" >&2
    ctest --test-dir build-windows --output-on-failure -R '^windows_exports$'
    exit 1
fi
ctest --test-dir build-windows --output-on-failure --timeout 600
