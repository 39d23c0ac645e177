# Testing a cross-built tree: GoogleTest built for the target from the source that Debian's
# libgtest-dev ships (/usr/src/googletest); the test programs run through
# CMAKE_CROSSCOMPILING_EMULATOR (scripts/mingw/wine-run.sh for Windows).
set(R10_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
if(NOT EXISTS "${R10_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "no GoogleTest source in ${R10_GOOGLETEST_SOURCE} (install libgtest-dev)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory("${R10_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL
    SYSTEM)
foreach(library gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${library})
        add_library(GTest::${library} ALIAS ${library})
    endif()
endforeach()
