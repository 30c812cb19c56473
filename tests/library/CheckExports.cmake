# cmake -DNM=... -DEXPORTS_MAP=... -DLIBRARY=... -P CheckExports.cmake
# Fails unless the dynamic symbol table of LIBRARY defines exactly the functions that EXPORTS_MAP
# lists as global: the sixteen exported functions, and nothing of the C++ runtime or of our own
# internals.
include(${CMAKE_CURRENT_LIST_DIR}/../support/ExportNames.cmake)
zyl_expected_exports("${EXPORTS_MAP}" expected)

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed")
endif()
# Lines are "ADDRESS TYPE NAME".
string(REGEX MATCHALL "[^\n]+" lines "${text}")
set(actual)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
    list(APPEND actual "${name}")
endforeach()
zyl_require_exports("${LIBRARY}" "${actual}" "${expected}")
