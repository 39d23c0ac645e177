# The module's layers. Each layer is one folder under src/ built into one static library,
# r10_<layer>, from the sources its folder's CMakeLists.txt lists. A layer names the layers it
# uses directly; they must come before it in R10_LAYERS (src/CMakeLists.txt), so dependencies
# point downwards only.
#
# Headers are included as "<layer>/File.h". A target does not see src/ as a whole: each layer
# has a folder in the build tree holding one link, <layer> -> src/<layer>, and a target's include
# path lists the folders of its own layer and of the layers it uses, directly or through others.
# An #include of a layer further up therefore fails to compile. Test folders work the same way
# over tests/: a layer's tests see the test helpers of the layers below it and tests/support.

# The layers, bottom up: the one list of them. src/CMakeLists.txt adds their folders in this
# order; a layer may use only layers that come before it.
set(R10_LAYERS platform plantdb db session traceability reportengine framework lookup reports)

# Sets `out` to the folder that makes `root`/`name` reachable as "name/...", creating it.
function(r10_link_folder kind name root out)
    set(folder "${CMAKE_BINARY_DIR}/include-${kind}/${name}")
    if(NOT IS_SYMLINK "${folder}/${name}")
        file(MAKE_DIRECTORY "${folder}")
        file(CREATE_LINK "${root}" "${folder}/${name}" SYMBOLIC)
    endif()
    set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Sets `out` to `layer` and every layer it uses, directly or through others.
function(r10_layer_closure layer out)
    set(result ${layer})
    get_property(uses GLOBAL PROPERTY R10_LAYER_${layer}_USES)
    foreach(dep IN LISTS uses)
        r10_layer_closure(${dep} below)
        list(APPEND result ${below})
    endforeach()
    list(REMOVE_DUPLICATES result)
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Checks that every layer in `uses` is declared and comes before `layer` in R10_LAYERS.
function(r10_check_uses layer)
    list(FIND R10_LAYERS ${layer} position)
    foreach(dep IN LISTS ARGN)
        list(FIND R10_LAYERS ${dep} depPosition)
        if(depPosition EQUAL -1)
            message(FATAL_ERROR "${layer} uses ${dep}, which is not a layer of R10_LAYERS")
        endif()
        if(NOT position EQUAL -1 AND NOT depPosition LESS position)
            message(FATAL_ERROR "${layer} uses ${dep}, which is not below it in R10_LAYERS")
        endif()
    endforeach()
endfunction()

# r10_add_layer(<layer> [USES <layers>...] [LIBRARIES <libraries>...] SOURCES <files>...)
# Builds r10_<layer> from SOURCES (relative to the calling folder). Its sources see their own
# folder as "<layer>/..." and, through USES, the headers of the layers below; nothing else of
# src/, so an upward #include fails to compile.
function(r10_add_layer layer)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;LIBRARIES;SOURCES")
    r10_check_uses(${layer} ${arg_USES})
    add_library(r10_${layer} STATIC ${arg_SOURCES})
    list(TRANSFORM arg_USES PREPEND r10_ OUTPUT_VARIABLE used)
    set_property(GLOBAL PROPERTY R10_LAYER_${layer}_USES ${arg_USES})
    r10_link_folder(src ${layer} "${PROJECT_SOURCE_DIR}/src/${layer}" folder)
    target_include_directories(r10_${layer} PUBLIC "${folder}")
    target_link_libraries(r10_${layer} PUBLIC ${used} ${arg_LIBRARIES})
endfunction()

# r10_add_program_folder(<target> <folder>): a program or the shared library built from
# src/<folder> sees its own headers as "<folder>/..." besides those of the layers it links.
function(r10_add_program_folder target folder)
    r10_link_folder(src ${folder} "${PROJECT_SOURCE_DIR}/src/${folder}" include)
    target_include_directories(${target} PRIVATE "${include}")
endfunction()

# r10_add_layer_tests(<folder> [USES <layers>...] [LIBRARIES <libraries>...]
#                     [USES_FROM_ABOVE <layers>...] SOURCES <files>...)
# Builds r10_test_<folder> from SOURCES (relative to the calling folder) and registers each
# GoogleTest case with CTest (the whole program as one test when cross-compiled). The program links the layers in USES (the folder's own layer
# first) and sees their headers and their test helpers. USES_FROM_ABOVE names higher layers the
# tests need all the same (the plant database's tests talk SQL to it through the database
# layer).
function(r10_add_layer_tests folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" ""
        "USES;LIBRARIES;USES_FROM_ABOVE;SOURCES")
    set(others ${arg_USES})
    list(REMOVE_ITEM others ${folder})
    r10_check_uses(${folder} ${others})
    list(APPEND arg_USES ${arg_USES_FROM_ABOVE})
    # A folder with its own main.cpp (for example one that needs a QApplication) keeps it;
    # the others get GoogleTest's main.
    set(main GTest::gtest_main)
    if(EXISTS "${PROJECT_SOURCE_DIR}/tests/${folder}/main.cpp")
        set(main)
    endif()
    add_executable(r10_test_${folder} ${arg_SOURCES})
    r10_add_windows_start(r10_test_${folder})
    list(TRANSFORM arg_USES PREPEND r10_ OUTPUT_VARIABLE used)
    target_link_libraries(r10_test_${folder} PRIVATE ${used} ${arg_LIBRARIES} r10_testsupport
        GTest::gtest GTest::gmock ${main})

    set(visible ${folder})
    foreach(layer IN LISTS arg_USES)
        r10_layer_closure(${layer} below)
        list(APPEND visible ${below})
    endforeach()
    list(REMOVE_DUPLICATES visible)
    foreach(layer IN LISTS visible)
        if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/tests/${layer}")
            r10_link_folder(tests ${layer} "${PROJECT_SOURCE_DIR}/tests/${layer}" include)
            target_include_directories(r10_test_${folder} PRIVATE "${include}")
        endif()
    endforeach()

    target_compile_definitions(r10_test_${folder} PRIVATE
        R10_BINARY_DIR="${CMAKE_BINARY_DIR}" R10_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    r10_register_test_program(r10_test_${folder} ${folder} ${folder})
endfunction()

# What every Windows program of the project and the module's DLL compile in, so that it holds
# whatever the program links (src/platform/RegexJitWindows.cpp). Nothing on other systems.
function(r10_add_windows_start target)
    if(WIN32)
        target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src/platform/RegexJitWindows.cpp")
    endif()
endfunction()

# Registers the GoogleTest program `target` with CTest under `name`, labelled `label`: each case
# a test of its own; under an emulator (wine) the whole program as one test, since each start
# costs a second or more, its cases (skipped ones with their reasons) going to a GoogleTest
# report in test-results/ that scripts/mingw/test-summary.py reads.
function(r10_register_test_program target name label)
    if(CMAKE_CROSSCOMPILING)
        # The report goes by a relative name: the program reads paths the emulated system's way.
        # The report's fonts come from the build's own folder (a test program is not beside it).
        add_test(NAME ${name} COMMAND ${target} --gtest_output=xml:test-results/${name}.xml
            WORKING_DIRECTORY "${CMAKE_BINARY_DIR}")
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;R10_FONT_DIR=${CMAKE_BINARY_DIR}/fonts"
            LABELS ${label} TIMEOUT 1800)
    else()
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${label})
    endif()
endfunction()
