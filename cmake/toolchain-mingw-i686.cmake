# Cross-compiling for 32-bit Windows (the plant's host is a 32-bit program).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(R10_MINGW_TRIPLE i686-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake")
