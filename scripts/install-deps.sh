#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run. Idempotent: when all
# packages are already there it only checks and returns.
#
# --windows also installs what the 32-bit Windows build needs (scripts/build-qt-mingw.sh,
# scripts/test-windows.sh): the MinGW-w64 cross compiler and its zlib, wine with its 32-bit part
# (the i386 architecture is added for it), Xvfb, the tools that unpack and prepare Debian's
# source packages, and deb-src lines beside the apt sources so that `apt-get source` finds them.
set -euo pipefail

windows=0
if [ "${1:-}" = "--windows" ]; then
    windows=1
elif [ $# -gt 0 ]; then
    echo "usage: install-deps.sh [--windows]" >&2
    exit 2
fi

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
    libsqlite3-dev sqlite3 libargon2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation2 fontconfig
    poppler-utils
    qpdf
    mupdf-tools
    libxlsxwriter-dev python3-openpyxl
    postgresql libpq-dev
    unixodbc unixodbc-dev odbc-postgresql
)

if [ "$windows" = 1 ]; then
    packages+=(
        g++-mingw-w64-i686-posix binutils-mingw-w64-i686
        g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
        libz-mingw-w64-dev
        wine wine64 wine32:i386 xvfb xauth python3
        dpkg-dev tcl
    )
fi

# The source lists: the same archives as the binary ones, for `apt-get source`.
deb_src_list=/etc/apt/sources.list.d/r10-deb-src
needs_update=0
if [ "$windows" = 1 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        if [ ! -f "$deb_src_list.sources" ] && [ ! -f "$deb_src_list.list" ] ||
            ! dpkg --print-foreign-architectures | grep -qx i386; then
            echo "install-deps: the Windows build needs deb-src lines and the i386 architecture" \
                "(run as root to add them)" >&2
            exit 1
        fi
    else
        if [ ! -f "$deb_src_list.sources" ] && [ ! -f "$deb_src_list.list" ]; then
            if [ -f /etc/apt/sources.list.d/debian.sources ]; then
                sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                    >"$deb_src_list.sources"
            else
                sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$deb_src_list.list"
            fi
            needs_update=1
        fi
        if ! dpkg --print-foreign-architectures | grep -qx i386; then
            dpkg --add-architecture i386
            needs_update=1
        fi
    fi
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    [ "$needs_update" = 0 ] || apt-get update -qq
    exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
