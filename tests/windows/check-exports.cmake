# The export table of r10ph.dll, read with objdump: a Windows DLL of the build's kind (32-bit for
# the plant's host) that exports exactly the host's five functions under their plain names; and,
# for the 32-bit DLL, that each is __stdcall with the argument size the host pushes: the object
# file that defines them holds _DBSyncXE@12 (three pointers) and so on, names the linker's
# --kill-at then leaves out of the export table.
# cmake -DOBJDUMP=... -DNM=... -DDLL=... -DPROCESSOR=i686|x86_64 -DOBJECTS=a.obj|b.obj|...
#       -P check-exports.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${DLL}" OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump -p ${DLL} failed")
endif()
if(PROCESSOR STREQUAL "i686")
    set(format pei-i386)
else()
    set(format pei-x86-64)
endif()
if(NOT dump MATCHES "file format ${format}")
    message(FATAL_ERROR "${DLL} is not a ${format} DLL")
endif()

# The name table, one line per export: "\t[   0] DBSyncXE". Brackets would split CMake's lists
# in the wrong places, so they are turned into plain characters before the lines are read.
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${DLL} has no export name table")
endif()
string(SUBSTRING "${dump}" ${start} -1 table)
string(REPLACE "[" "<" table "${table}")
string(REPLACE "]" ">" table "${table}")
string(REPLACE ";" "," table "${table}")
string(REGEX MATCH "Table\n(\t< *[0-9]+> [^\n]+\n)+" table "${table}")
string(REGEX MATCHALL "\t< *[0-9]+> [^\n]+" entries "${table}")
set(exported)
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\t< *[0-9]+> " "" name "${entry}")
    list(APPEND exported "${name}")
endforeach()
list(SORT exported)
set(expected DBSyncXE Ex_F_RMapaRegistroPHV6 LibExit R10LastError SetEmpresa)
if(NOT exported STREQUAL expected)
    message(FATAL_ERROR "exports of ${DLL}: '${exported}', expected '${expected}'")
endif()
message(STATUS "${DLL} (${format}) exports ${exported}")

if(NOT PROCESSOR STREQUAL "i686")
    return() # one calling convention on 64-bit Windows
endif()
string(REPLACE "|" ";" objects "${OBJECTS}")
set(symbols "")
foreach(object IN LISTS objects)
    execute_process(COMMAND "${NM}" "${object}" OUTPUT_VARIABLE object_symbols
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "nm ${object} failed")
    endif()
    string(APPEND symbols "${object_symbols}")
endforeach()
foreach(symbol _DBSyncXE@12 _SetEmpresa@8 _Ex_F_RMapaRegistroPHV6@8 _LibExit@0 _R10LastError@0)
    if(NOT symbols MATCHES " T ${symbol}\n")
        message(FATAL_ERROR "the module's objects define no __stdcall function ${symbol}")
    endif()
endforeach()
message(STATUS "all five are __stdcall with the host's argument sizes")
