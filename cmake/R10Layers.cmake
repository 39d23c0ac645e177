# One static library per layer folder under src/, one test program per folder under tests/.
# Sources are collected by glob so that adding a file needs no edit here.

# r10_add_layer(<layer> [deps...]): builds r10_<layer> from src/<layer>/**/*.cpp.
# A folder without sources yet defines no target.
function(r10_add_layer layer)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/src/${layer}/*.cpp"
        "${PROJECT_SOURCE_DIR}/src/${layer}/*.h"
        "${PROJECT_SOURCE_DIR}/src/${layer}/*.qrc")
    list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$|\\.qrc$")
    set(cpp ${sources})
    list(FILTER cpp INCLUDE REGEX "\\.cpp$")
    if(NOT cpp)
        return()
    endif()
    add_library(r10_${layer} STATIC ${sources})
    target_include_directories(r10_${layer} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    set(deps)
    foreach(dep IN LISTS ARGN)
        if(TARGET ${dep} OR NOT dep MATCHES "^r10_")
            list(APPEND deps ${dep})
        endif()
    endforeach()
    target_link_libraries(r10_${layer} PUBLIC ${deps})
endfunction()

# r10_add_layer_tests(<layer> [deps...]): builds r10_test_<layer> from tests/<layer>/*.cpp and
# registers each GoogleTest case with CTest.
function(r10_add_layer_tests layer)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${layer}/*.cpp"
        "${PROJECT_SOURCE_DIR}/tests/${layer}/*.h")
    set(cpp ${sources})
    list(FILTER cpp INCLUDE REGEX "\\.cpp$")
    if(NOT cpp)
        return()
    endif()
    set(deps)
    foreach(dep IN LISTS ARGN)
        if(TARGET ${dep} OR NOT dep MATCHES "^r10_")
            list(APPEND deps ${dep})
        endif()
    endforeach()
    # A folder with its own main.cpp (for example one that needs a QApplication) keeps it;
    # the others get GoogleTest's main.
    set(main GTest::gtest_main)
    if(EXISTS "${PROJECT_SOURCE_DIR}/tests/${layer}/main.cpp")
        set(main)
    endif()
    add_executable(r10_test_${layer} ${sources})
    target_include_directories(r10_test_${layer} PRIVATE "${PROJECT_SOURCE_DIR}/src"
        "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(r10_test_${layer} PRIVATE ${deps} r10_testsupport GTest::gtest
        GTest::gmock ${main})
    target_compile_definitions(r10_test_${layer} PRIVATE
        R10_BINARY_DIR="${CMAKE_BINARY_DIR}" R10_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(r10_test_${layer} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${layer})
endfunction()
