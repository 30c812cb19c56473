# cmake -DOBJDUMP=... -DEXPORTS_MAP=... -DLIBRARY=... -DBINARIES=a;b;... -P CheckBinaries.cmake
# Fails unless LIBRARY exports exactly the functions that EXPORTS_MAP lists as global, and no
# file of BINARIES imports a MinGW runtime DLL (they are linked in statically).

include(${CMAKE_CURRENT_LIST_DIR}/../support/ExportNames.cmake)
zyl_expected_exports("${EXPORTS_MAP}" expected)

function(dump file out)
    execute_process(COMMAND "${OBJDUMP}" -p "${file}" OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -p ${file} failed")
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The export names follow "[Ordinal/Name Pointer] Table" as lines "[   n] name".
dump("${LIBRARY}" text)
string(FIND "${text}" "[Ordinal/Name Pointer] Table" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${LIBRARY} exports nothing")
endif()
string(SUBSTRING "${text}" ${start} -1 table)
string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${table}")
string(REGEX MATCHALL "\\[ *[0-9]+\\][ \t]+[^\n]+" rows "${table}")
set(actual)
foreach(row IN LISTS rows)
    string(REGEX REPLACE "^\\[ *[0-9]+\\][ \t]+" "" name "${row}")
    string(STRIP "${name}" name)
    list(APPEND actual "${name}")
endforeach()
zyl_require_exports("${LIBRARY}" "${actual}" "${expected}")

foreach(binary IN LISTS BINARIES)
    dump("${binary}" text)
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${text}")
    foreach(import IN LISTS imports)
        string(TOLOWER "${import}" import)
        if(import MATCHES "libstdc\\+\\+|libgcc|libwinpthread")
            message(FATAL_ERROR "${binary} needs a MinGW runtime DLL: ${import}")
        endif()
    endforeach()
    string(REPLACE "DLL Name: " "" imports "${imports}")
    message(STATUS "${binary} imports: ${imports}")
endforeach()
