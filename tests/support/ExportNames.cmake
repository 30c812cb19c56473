# Shared by the export checks of the native and the Windows build (cmake -P scripts include it).

# zyl_expected_exports(MAP OUT): the names that the version script MAP lists as global, sorted.
function(zyl_expected_exports map out)
    file(READ "${map}" text)
    string(REGEX MATCH "global:([^}]*)local:" global "${text}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${CMAKE_MATCH_1}")
    list(SORT names)
    list(LENGTH names count)
    if(NOT count EQUAL 16)
        message(FATAL_ERROR "${map} lists ${count} names, not sixteen")
    endif()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

# zyl_require_exports(LIBRARY ACTUAL EXPECTED): fails unless the two lists hold the same names.
function(zyl_require_exports library actual expected)
    list(SORT actual)
    if(NOT actual STREQUAL expected)
        string(REPLACE ";" "\n  " actualText "${actual}")
        string(REPLACE ";" "\n  " expectedText "${expected}")
        message(FATAL_ERROR "${library} exports\n  ${actualText}\ninstead of\n  ${expectedText}")
    endif()
    message(STATUS "${library}: the sixteen exports, nothing else")
endfunction()
