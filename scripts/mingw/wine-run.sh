#!/usr/bin/env bash
# Runs a cross-built Windows program under wine: CTest's emulator for the Windows builds
# (CMAKE_CROSSCOMPILING_EMULATOR) and the runner of the scripts.
#
#   wine-run.sh PROGRAM.exe [ARGUMENTS...]
#
# - The program's own file says whether it is a 32-bit or a 64-bit program; the matching wine
#   (wine32 or wine64) runs it in a prefix of that kind, made on first use under
#   R10_WINEPREFIX_ROOT (default: TMPDIR), one per user and kind. A name that is no file of ours
#   (`cmd`) runs in the kind R10_WINE_ARCH names (win32 or win64; default: win64 where the
#   kernel runs no 32-bit programs).
# - A crash ends the program at once with a backtrace on stderr: no debugger waits for a user.
# - The environment is the caller's. Wine keeps QT_* variables for itself and hands the program
#   the WINEQT_* ones under the QT_ name, so each QT_* variable is passed on that way; the Qt
#   DLLs are found through wine's PATH (R10_MINGW_PREFIX/bin).
# - Programs run on the caller's display, or on a private Xvfb display when there is none.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

# The machine type of a PE file: i386, x86_64, or nothing when it is no PE file.
pe_machine() {
    [ -f "$1" ] || return 0
    local offset machine
    offset=$(od -An -t u4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ') || return 0
    [ -n "$offset" ] || return 0
    machine=$(od -An -t x2 -j $((offset + 4)) -N 2 "$1" 2>/dev/null | tr -d ' ') || return 0
    case "$machine" in
        014c) echo i386 ;;
        8664) echo x86_64 ;;
    esac
}

program=${1:?usage: wine-run.sh PROGRAM [ARGUMENTS...]}
case "$(pe_machine "$program")" in
    i386) arch=win32 ;;
    x86_64) arch=win64 ;;
    *) arch=${R10_WINE_ARCH:-$("$here/runs-32bit.sh" >/dev/null 2>&1 && echo win32 || echo win64)} ;;
esac

if [ "$arch" = win32 ]; then
    loader=/usr/lib/wine/wine
else
    loader=/usr/lib/wine/wine64
fi
export WINELOADER=$loader
export WINEARCH=$arch
export WINEPREFIX="${R10_WINEPREFIX_ROOT:-${TMPDIR:-/tmp}}/r10-wineprefix-$(id -u)-$arch"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# The prefix, made once; parallel test programs wait for the first one to make it.
if [ ! -f "$WINEPREFIX/.r10-ready" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    exec 8>"$WINEPREFIX.lock"
    flock 8
    if [ ! -f "$WINEPREFIX/.r10-ready" ]; then
        rm -rf "$WINEPREFIX"
        "$loader" wineboot --init >/dev/null 2>&1
        # A crash prints its backtrace and ends the program instead of opening a dialog.
        "$loader" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
            >/dev/null 2>&1
        /usr/lib/wine/wineserver -w || true
        touch "$WINEPREFIX/.r10-ready"
    fi
    flock -u 8
    exec 8>&-
fi

while IFS='=' read -r name _; do
    case "$name" in
        QT_*) export "WINE$name=${!name}" ;;
    esac
done < <(env)

if [ -n "${R10_MINGW_PREFIX:-}" ]; then
    # Wine's drive Z: is the Unix root.
    WINEPATH="Z:${R10_MINGW_PREFIX//\//\\}\\bin"
    export WINEPATH
fi

if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" "$loader" "$@"
fi
exec "$loader" "$@"
