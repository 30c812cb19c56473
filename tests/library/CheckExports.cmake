# cmake -DNM=... -DEXPORTS_MAP=... -DLIBRARY=... -P CheckExports.cmake
# Fails unless the dynamic symbol table of LIBRARY defines exactly the functions that EXPORTS_MAP
# lists as global: the sixteen exported functions, and nothing of the C++ runtime or of our own
# internals.
file(READ "${EXPORTS_MAP}" map)
string(REGEX MATCH "global:([^}]*)local:" global "${map}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" expected "${CMAKE_MATCH_1}")
list(SORT expected)
list(LENGTH expected expectedCount)
if(NOT expectedCount EQUAL 16)
    message(FATAL_ERROR "${EXPORTS_MAP} lists ${expectedCount} names, not sixteen")
endif()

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
list(SORT actual)
if(NOT actual STREQUAL expected)
    string(REPLACE ";" "\n  " actualText "${actual}")
    string(REPLACE ";" "\n  " expectedText "${expected}")
    message(FATAL_ERROR "${LIBRARY} defines\n  ${actualText}\ninstead of\n  ${expectedText}")
endif()
message(STATUS "${LIBRARY}: the sixteen exports, nothing else")
