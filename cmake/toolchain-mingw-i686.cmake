# Cross-compiling for 32-bit Windows (the plant's host is a 32-bit program) with Debian's
# MinGW-w64. The posix thread model is needed: Qt uses std::thread and std::mutex, which the
# win32 model of GCC 12 lacks.
#
# Libraries built for the target (Qt, SQLite, Argon2: scripts/build-qt-mingw.sh) live in one
# prefix, named by R10_MINGW_PREFIX (a cache variable or the environment variable of that name).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(R10_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${R10_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${R10_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${R10_MINGW_TRIPLE}-windres)

if(NOT R10_MINGW_PREFIX AND DEFINED ENV{R10_MINGW_PREFIX})
    set(R10_MINGW_PREFIX "$ENV{R10_MINGW_PREFIX}")
endif()
# try_compile projects see the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES R10_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${R10_MINGW_TRIPLE})
if(R10_MINGW_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH "${R10_MINGW_PREFIX}")
    list(APPEND CMAKE_PREFIX_PATH "${R10_MINGW_PREFIX}")
    # pkg-config looks only at the target's libraries, never the build machine's.
    set(ENV{PKG_CONFIG_LIBDIR} "${R10_MINGW_PREFIX}/lib/pkgconfig")
    set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under wine (ctest, custom commands).
find_program(R10_WINE_EXECUTABLE wine)
