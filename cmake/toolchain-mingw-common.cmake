# Cross-compiling for Windows with Debian's MinGW-w64, included by the toolchain file of each
# target (toolchain-mingw-i686.cmake, toolchain-mingw-x86_64.cmake), which sets
# R10_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR first. The posix thread model is needed: Qt uses
# std::thread and std::mutex, which the win32 model of GCC 12 lacks.
#
# Libraries built for the target (scripts/build-qt-mingw.sh) live in two prefixes: Qt in
# R10_MINGW_PREFIX, the small static libraries (SQLite, Argon2, libxlsxwriter, zlib) in
# R10_MINGW_LIBS; each a cache variable or the environment variable of that name.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${R10_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${R10_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${R10_MINGW_TRIPLE}-windres)

foreach(variable R10_MINGW_PREFIX R10_MINGW_LIBS)
    if(NOT ${variable} AND DEFINED ENV{${variable}})
        set(${variable} "$ENV{${variable}}")
    endif()
endforeach()
# try_compile projects see the prefixes too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES R10_MINGW_PREFIX R10_MINGW_LIBS)

set(CMAKE_FIND_ROOT_PATH /usr/${R10_MINGW_TRIPLE})
set(r10_pkg_config_dirs "")
foreach(prefix IN ITEMS ${R10_MINGW_PREFIX} ${R10_MINGW_LIBS})
    list(APPEND CMAKE_FIND_ROOT_PATH "${prefix}")
    list(APPEND CMAKE_PREFIX_PATH "${prefix}")
    list(APPEND r10_pkg_config_dirs "${prefix}/lib/pkgconfig")
endforeach()
if(r10_pkg_config_dirs)
    # pkg-config looks only at the target's libraries, never the build machine's.
    string(REPLACE ";" ":" r10_pkg_config_dirs "${r10_pkg_config_dirs}")
    set(ENV{PKG_CONFIG_LIBDIR} "${r10_pkg_config_dirs}")
    set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
