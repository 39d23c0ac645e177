#!/usr/bin/env bash
# Runs a cross-built Windows program under wine: CTest's emulator for the Windows build
# (CMAKE_CROSSCOMPILING_EMULATOR). The 32-bit wine prefix is R10_WINEPREFIX (default: one per
# user under TMPDIR), made on first use. The Qt platform the tests need travels as the prefix's
# user environment (wine hands no QT_* variables to the program), and the Qt DLLs are found
# through wine's PATH (R10_MINGW_PREFIX/bin). Programs run on an Xvfb display when the session
# has none.
set -euo pipefail

: "${R10_WINEPREFIX:=${TMPDIR:-/tmp}/r10-wineprefix-$(id -u)}"
export WINEPREFIX="$R10_WINEPREFIX"
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

if [ ! -f "$WINEPREFIX/.r10-ready" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d "${QT_QPA_PLATFORM:-offscreen}" /f \
        >/dev/null 2>&1
    wineserver --wait
    touch "$WINEPREFIX/.r10-ready"
fi

if [ -n "${R10_MINGW_PREFIX:-}" ]; then
    export WINEPATH="$(winepath -w "$R10_MINGW_PREFIX/bin" 2>/dev/null)"
fi

if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" wine "$@"
fi
exec wine "$@"
