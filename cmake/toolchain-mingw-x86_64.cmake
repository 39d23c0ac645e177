# Cross-compiling for 64-bit Windows: the same sources run under wine64 where the kernel runs no
# 32-bit programs.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(R10_MINGW_TRIPLE x86_64-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake")
