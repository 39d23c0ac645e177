# The folder a plant copies to a workstation: r10ph.dll and r10.exe, the Qt DLLs and plugins they
# need, the MinGW runtime, and qt.conf (r10.exe finds the plugins through it; the DLL looks for
# them beside itself, wherever the host program is). Every binary stripped.
# cmake -DOUT=... -DBUILD=... -DQT_PREFIX=... -DSTRIP=... -P R10WindowsDeploy.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/plugins/platforms" "${OUT}/plugins/styles")
set(binaries
    "${BUILD}/r10ph.dll" "${BUILD}/r10.exe"
    "${QT_PREFIX}/bin/Qt6Core.dll" "${QT_PREFIX}/bin/Qt6Gui.dll" "${QT_PREFIX}/bin/Qt6Widgets.dll"
    "${QT_PREFIX}/bin/Qt6PrintSupport.dll"
    "${QT_PREFIX}/bin/libgcc_s_dw2-1.dll" "${QT_PREFIX}/bin/libstdc++-6.dll"
    "${QT_PREFIX}/bin/libwinpthread-1.dll")
file(COPY ${binaries} DESTINATION "${OUT}")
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
message(STATUS "deployable folder ${OUT}: ${total} bytes (${megabytes} MB)")
