#!/usr/bin/env bash
# Builds the libraries the Windows module needs, for one MinGW target, from Debian's own source
# packages (apt-get source; nothing else is downloaded):
#   - Qt's qtbase (Core, Gui, Widgets, PrintSupport, Test, the windows, offscreen and minimal
#     platform plugins, the Vista style), with the patches of scripts/mingw/patches/*.patch;
#   - the small static libraries: SQLite, Argon2 (the reference implementation, from the copy
#     that Debian's cryptsetup source carries: the archive's mirrors do not all keep the argon2
#     package's original tarball) and libxlsxwriter (with the minizip, tmpfileplus and MD5 copies
#     its source bundles; zlib is Debian's libz-mingw-w64-dev, whose static archive is copied into
#     the prefix so that the module links it in and ships no zlib1.dll).
#
# The target is R10_MINGW_ARCH: i686 (default; the plant's 32-bit host) or x86_64 (the same
# sources for wine64, where the kernel runs no 32-bit programs).
#
# Each of the two goes into its own install prefix under the cache, keyed by what it is built
# from (source versions, compiler, options, toolchain files, patches), so that a change to a small
# library never rebuilds Qt (about 25 minutes on 2 cores) and a second run takes seconds:
#   ${R10_MINGW_CACHE:-/var/cache/r10-mingw}/qt-<version>-<arch>-<hash>
#   ${R10_MINGW_CACHE:-/var/cache/r10-mingw}/libs-<arch>-<hash>
# Output (stdout), for eval in a shell:
#   R10_MINGW_PREFIX=<Qt prefix>
#   R10_MINGW_LIBS=<small libraries' prefix>
# With --key the script only prints the two keys (for a CI cache). Sources and build trees go
# under ${R10_MINGW_WORK:-/var/tmp/r10-mingw-work}/<arch> and are removed after a successful
# build (kept with R10_MINGW_KEEP_WORK=1). R10_MINGW_JOBS sets the build's parallelism (default:
# all cores).
#
# Needs the packages of `scripts/install-deps.sh --windows` and deb-src lines in the apt sources
# (that script adds them).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
arch=${R10_MINGW_ARCH:-i686}
case "$arch" in
    i686 | x86_64) ;;
    *)
        echo "build-qt-mingw: R10_MINGW_ARCH must be i686 or x86_64, not '$arch'" >&2
        exit 2
        ;;
esac
toolchain="$repo/cmake/toolchain-mingw-$arch.cmake"
cache_root=${R10_MINGW_CACHE:-/var/cache/r10-mingw}
work=${R10_MINGW_WORK:-/var/tmp/r10-mingw-work}/$arch
jobs=${R10_MINGW_JOBS:-$(nproc)}
triple=$arch-w64-mingw32
cc=$triple-gcc-posix

log() { echo "build-qt-mingw: $*" >&2; }

# The newest version of a source package the apt sources offer.
source_version() {
    local versions
    versions=$(apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}')
    if [ -z "$versions" ]; then
        log "no source package $1: are deb-src lines in the apt sources (scripts/install-deps.sh)?"
        exit 1
    fi
    local best=""
    for v in $versions; do
        if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
    done
    echo "$best"
}

# qtbase for Windows: only what the module uses, every third-party library bundled (none is
# packaged for MinGW). Tablet events are off because Debian's source leaves out wintab. FreeType
# is on so that the offscreen platform finds the report's fonts in a folder (QT_QPA_FONTDIR).
qt_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_opengl=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_freetype=ON
    -DFEATURE_tabletevent=OFF
    -DFEATURE_printsupport=ON
    -DFEATURE_testlib=ON
    -DFEATURE_style_windowsvista=ON
)
# The same compile-time options as Debian's own libsqlite3 that the module may rely on.
sqlite_cflags=(
    -O2 -DNDEBUG
    -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_MATH_FUNCTIONS -DSQLITE_ENABLE_JSON1
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS4 -DSQLITE_ENABLE_RTREE -DSQLITE_ENABLE_DBSTAT_VTAB
    -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_SECURE_DELETE -DSQLITE_MAX_SCHEMA_RETRY=25
    -DSQLITE_MAX_VARIABLE_NUMBER=250000 -DSQLITE_THREADSAFE=1
)
argon2_cflags=(-O2 -DNDEBUG -DA2_VISCTL=1)
# libxlsxwriter as its own build makes a static MinGW library: the bundled minizip without
# encryption, through the C library's 32-bit file calls.
xlsxwriter_cflags=(-O2 -DNDEBUG -DNOCRYPT -DNOUNCRYPT -DUSE_FILE32API -Wno-char-subscripts)

qt_version=$(source_version qt6-base)
sqlite_version=$(source_version sqlite3)
argon2_version=$(source_version cryptsetup)
xlsxwriter_version=$(source_version libxlsxwriter)
zlib_version=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev 2>/dev/null || true)
if [ -z "$zlib_version" ]; then
    log "libz-mingw-w64-dev is not installed (scripts/install-deps.sh --windows)"
    exit 1
fi
compiler=$($cc --version | head -n1)
# Only the toolchain lines that choose the target and its compilers touch the Qt build (the
# prefixes the files also read are the project's, unset here).
toolchain_text=$(cat "$repo/cmake/toolchain-mingw-common.cmake" "$toolchain" |
    grep -E '^set\((CMAKE_SYSTEM_|CMAKE_C_COMPILER|CMAKE_CXX_COMPILER|CMAKE_RC_COMPILER|R10_MINGW_TRIPLE)')
unset R10_MINGW_PREFIX R10_MINGW_LIBS

qt_key_input=$(
    echo "qt6-base $qt_version"
    echo "$compiler"
    printf '%s\n' "${qt_options[@]}"
    echo "$toolchain_text"
    for p in "$here"/mingw/patches/*.patch; do
        [ -e "$p" ] && { basename "$p"; cat "$p"; }
    done
    true
)
libs_key_input=$(
    echo "sqlite3 $sqlite_version" "cryptsetup $argon2_version"
    echo "libxlsxwriter $xlsxwriter_version" "libz-mingw-w64-dev $zlib_version"
    echo "$compiler"
    printf '%s\n' "${sqlite_cflags[@]}" "${argon2_cflags[@]}" "${xlsxwriter_cflags[@]}"
)
hash_of() { printf '%s' "$1" | sha256sum | cut -c1-16; }
qt_key="qt-${qt_version%%+*}-$arch-$(hash_of "$qt_key_input")"
libs_key="libs-$arch-$(hash_of "$libs_key_input")"
qt_prefix="$cache_root/$qt_key"
libs_prefix="$cache_root/$libs_key"
if [ "${1:-}" = "--key" ]; then
    echo "$qt_key"
    echo "$libs_key"
    exit 0
fi

print_result() {
    printf 'R10_MINGW_PREFIX=%q\n' "$qt_prefix"
    printf 'R10_MINGW_LIBS=%q\n' "$libs_prefix"
}

if [ -f "$qt_prefix/.complete" ] && [ -f "$libs_prefix/.complete" ]; then
    log "cached: $qt_prefix $libs_prefix"
    print_result
    exit 0
fi

mkdir -p "$cache_root" "$work"
# One build at a time: a second run waits, then finds the first one's result.
exec 9>"$cache_root/.lock"
if ! flock -n 9; then
    log "waiting for another build in $cache_root"
    flock 9
fi

fetch_source() { # package version directory-glob
    local dir
    dir=$(find "$work" -maxdepth 1 -type d -name "$3" | head -n1)
    if [ -z "$dir" ]; then
        (cd "$work" && apt-get source -qq "$1=$2" >&2)
        dir=$(find "$work" -maxdepth 1 -type d -name "$3" | head -n1)
    fi
    echo "$dir"
}

build_libs() {
    local start prefix
    start=$(date +%s)
    prefix="$libs_prefix"
    rm -rf "$prefix"
    mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
    log "building $libs_key (sqlite3 $sqlite_version, cryptsetup $argon2_version," \
        "libxlsxwriter $xlsxwriter_version, zlib $zlib_version)"

    # SQLite: the amalgamation is generated by the source's own configure (needs tclsh), then
    # compiled into a static library.
    local sqlite_src
    sqlite_src=$(fetch_source sqlite3 "$sqlite_version" 'sqlite3-*')
    if [ ! -f "$work/sqlite-build-$sqlite_version/sqlite3.c" ]; then
        mkdir -p "$work/sqlite-build-$sqlite_version"
        (cd "$work/sqlite-build-$sqlite_version" && "$sqlite_src/configure" --disable-tcl >/dev/null &&
            make -s sqlite3.c >/dev/null)
    fi
    (
        cd "$work/sqlite-build-$sqlite_version"
        $cc "${sqlite_cflags[@]}" -c sqlite3.c -o sqlite3.o
        $triple-ar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
        cp sqlite3.h sqlite3ext.h "$prefix/include/"
    )

    # Argon2: the reference implementation, a handful of C files, as a static library with the
    # pkg-config file the project looks for.
    local cryptsetup_src argon2_src
    cryptsetup_src=$(fetch_source cryptsetup "$argon2_version" 'cryptsetup-*')
    argon2_src="$cryptsetup_src/lib/crypto_backend/argon2"
    (
        mkdir -p "$work/argon2-build" && cd "$work/argon2-build"
        objects=()
        for f in argon2 core encoding ref thread blake2/blake2b; do
            $cc "${argon2_cflags[@]}" -I"$argon2_src" -c "$argon2_src/$f.c" -o "$(basename "$f").o"
            objects+=("$(basename "$f").o")
        done
        $triple-ar rcs "$prefix/lib/libargon2.a" "${objects[@]}"
        cp "$argon2_src/argon2.h" "$prefix/include/"
        cat >"$prefix/lib/pkgconfig/libargon2.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libargon2
Description: Argon2 password hashing (static, from Debian's cryptsetup source)
Version: 20190702
Libs: -L\${libdir} -largon2
Cflags: -I\${includedir}
PC
    )

    # libxlsxwriter: the library's sources and the third-party copies it bundles, as one static
    # library. Its zlib is the MinGW package's static archive, copied beside it: with only the .a
    # in the prefix, -lz cannot resolve to the import library of zlib1.dll.
    local xlsxwriter_src
    xlsxwriter_src=$(fetch_source libxlsxwriter "$xlsxwriter_version" 'libxlsxwriter-*')
    (
        mkdir -p "$work/xlsxwriter-build" && cd "$work/xlsxwriter-build"
        objects=()
        for f in "$xlsxwriter_src"/src/*.c "$xlsxwriter_src"/third_party/minizip/{ioapi,zip}.c \
            "$xlsxwriter_src"/third_party/tmpfileplus/tmpfileplus.c \
            "$xlsxwriter_src"/third_party/md5/md5.c; do
            $cc "${xlsxwriter_cflags[@]}" -I"$xlsxwriter_src/include" -c "$f" \
                -o "$(basename "$f" .c).o"
            objects+=("$(basename "$f" .c).o")
        done
        $triple-ar rcs "$prefix/lib/libxlsxwriter.a" "${objects[@]}"
        cp "$xlsxwriter_src/include/xlsxwriter.h" "$prefix/include/"
        cp -r "$xlsxwriter_src/include/xlsxwriter" "$prefix/include/"
        cp "/usr/$triple/lib/libz.a" "$prefix/lib/"
        cp "/usr/$triple/include/zlib.h" "/usr/$triple/include/zconf.h" "$prefix/include/"
        cat >"$prefix/lib/pkgconfig/xlsxwriter.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libxlsxwriter
Description: A C library for creating Excel XLSX files (static, from Debian's source, with zlib)
Version: ${xlsxwriter_version%%-*}
Libs: -L\${libdir} -lxlsxwriter -lz
Cflags: -I\${includedir}
PC
    )
    printf '%s\n' "$libs_key_input" >"$prefix/.key"
    touch "$prefix/.complete"
    log "built $libs_key in $(($(date +%s) - start)) s"
}

build_qt() {
    local start prefix qt_src
    start=$(date +%s)
    prefix="$qt_prefix"
    rm -rf "$prefix"
    log "building $qt_key (qt6-base $qt_version) in $work"

    # qtbase, cross-built with the host's Qt tools (moc, rcc, uic from qt6-base-dev-tools).
    qt_src=$(fetch_source qt6-base "$qt_version" 'qt6-base-*')
    if [ ! -f "$qt_src/.r10-patched" ]; then
        for p in "$here"/mingw/patches/*.patch; do
            [ -e "$p" ] || continue
            log "applying $(basename "$p")"
            patch -d "$qt_src" -p1 --forward --batch <"$p" >&2
        done
        touch "$qt_src/.r10-patched"
    fi
    cmake -S "$qt_src" -B "$work/qt-build-$qt_key" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        "${qt_options[@]}" >"$work/qt-configure.log" 2>&1 || {
        tail -n 40 "$work/qt-configure.log" >&2
        log "qtbase configure failed; the whole log is $work/qt-configure.log"
        exit 1
    }
    cmake --build "$work/qt-build-$qt_key" --parallel "$jobs" >"$work/qt-build.log" 2>&1 || {
        tail -n 40 "$work/qt-build.log" >&2
        log "qtbase build failed; the whole log is $work/qt-build.log"
        exit 1
    }
    cmake --install "$work/qt-build-$qt_key" >/dev/null

    # The MinGW runtime the Qt DLLs and the module need at run time, next to Qt's own DLLs.
    local gcc_runtime dll path
    case "$arch" in
        i686) gcc_runtime=libgcc_s_dw2-1.dll ;;
        x86_64) gcc_runtime=libgcc_s_seh-1.dll ;;
    esac
    for dll in $gcc_runtime libstdc++-6.dll libwinpthread-1.dll; do
        path=$($cc -print-file-name="$dll")
        [ -f "$path" ] || path=$(find "/usr/lib/gcc/$triple" "/usr/$triple" -name "$dll" |
            grep -v win32 | head -n1)
        cp "$path" "$prefix/bin/"
    done

    printf '%s\n' "$qt_key_input" >"$prefix/.key"
    touch "$prefix/.complete"
    log "built $qt_key in $(($(date +%s) - start)) s"
}

[ -f "$libs_prefix/.complete" ] || build_libs
[ -f "$qt_prefix/.complete" ] || build_qt
[ "${R10_MINGW_KEEP_WORK:-0}" = 1 ] || rm -rf "$work"
print_result
