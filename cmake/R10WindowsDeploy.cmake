# The folder a plant copies to a workstation: r10ph.dll and r10.exe, the Qt DLLs and plugins they
# need, the MinGW runtime, the report's fonts, and qt.conf (r10.exe finds the plugins through it;
# the DLL looks for them beside itself, wherever the host program is). Every binary stripped.
# Then the same folder as a zip beside it (ZIP).
# cmake -DOUT=... -DZIP=... -DBUILD=... -DQT_PREFIX=... -DSTRIP=... -P R10WindowsDeploy.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/plugins/platforms" "${OUT}/plugins/styles")
# The GCC runtime is named after the target's exception model.
file(GLOB gcc_runtime "${QT_PREFIX}/bin/libgcc_s_*.dll")
if(NOT gcc_runtime)
    message(FATAL_ERROR "no GCC runtime DLL in ${QT_PREFIX}/bin")
endif()
set(binaries
    "${BUILD}/r10ph.dll" "${BUILD}/r10.exe"
    "${QT_PREFIX}/bin/Qt6Core.dll" "${QT_PREFIX}/bin/Qt6Gui.dll" "${QT_PREFIX}/bin/Qt6Widgets.dll"
    "${QT_PREFIX}/bin/Qt6PrintSupport.dll"
    ${gcc_runtime} "${QT_PREFIX}/bin/libstdc++-6.dll"
    "${QT_PREFIX}/bin/libwinpthread-1.dll")
file(COPY ${binaries} DESTINATION "${OUT}")
file(COPY "${BUILD}/fonts" DESTINATION "${OUT}")
# The windows platform for the plant's desktop; offscreen and minimal for r10 report without one.
file(COPY "${QT_PREFIX}/plugins/platforms/qwindows.dll" "${QT_PREFIX}/plugins/platforms/qoffscreen.dll"
    "${QT_PREFIX}/plugins/platforms/qminimal.dll" DESTINATION "${OUT}/plugins/platforms")
file(COPY "${QT_PREFIX}/plugins/styles/qwindowsvistastyle.dll" DESTINATION "${OUT}/plugins/styles")
file(WRITE "${OUT}/qt.conf" "[Paths]\nPlugins = plugins\n")
file(GLOB_RECURSE deployed "${OUT}/*.dll" "${OUT}/*.exe")
set(total 0)
foreach(binary IN LISTS deployed)
    execute_process(COMMAND "${STRIP}" --strip-unneeded "${binary}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot strip ${binary}")
    endif()
    file(SIZE "${binary}" size)
    math(EXPR total "${total} + ${size}")
endforeach()
math(EXPR megabytes "${total} / 1048576")
file(GLOB_RECURSE everything "${OUT}/*")
set(folder_total 0)
foreach(file IN LISTS everything)
    file(SIZE "${file}" size)
    math(EXPR folder_total "${folder_total} + ${size}")
endforeach()
math(EXPR folder_megabytes "${folder_total} / 1048576")
get_filename_component(out_name "${OUT}" NAME)
get_filename_component(out_parent "${OUT}" DIRECTORY)
file(REMOVE "${ZIP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "${out_name}"
    WORKING_DIRECTORY "${out_parent}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot make ${ZIP}")
endif()
file(SIZE "${ZIP}" zip_size)
math(EXPR zip_megabytes "${zip_size} / 1048576")
message(STATUS "deployable folder ${OUT}: ${folder_total} bytes (${folder_megabytes} MB; "
    "binaries ${megabytes} MB); zip ${ZIP}: ${zip_size} bytes (${zip_megabytes} MB)")
