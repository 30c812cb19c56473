# cmake -DNM=... -DEXPORTS_MAP=... -DLIBRARY=... [-DCXX=ON] -P CheckExports.cmake
# Fails unless the dynamic symbol table of LIBRARY defines exactly what EXPORTS_MAP lists as global:
# for the job library the sixteen exported functions, and nothing of the C++ runtime or of our own
# internals. With CXX (the platform) the map's entries are C++ names and globs: every defined
# name must match one, and every entry must match a name.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/ExportNames.cmake)

# The defined dynamic names, demangled with -C.
function(defined_names out)
    execute_process(COMMAND "${NM}" -D --defined-only ${ARGN} "${LIBRARY}"
                    OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed")
    endif()
    # Lines are "ADDRESS TYPE NAME".
    string(REGEX MATCHALL "[^\n]+" lines "${text}")
    set(names)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
        list(APPEND names "${name}")
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

if(NOT CXX)
    zyl_expected_exports("${EXPORTS_MAP}" expected)
    defined_names(actual)
    zyl_require_exports("${LIBRARY}" "${actual}" "${expected}")
    return()
endif()

# Each name is matched in the form its entry takes: demangled inside extern "C++", mangled outside.
zyl_export_patterns("${EXPORTS_MAP}" cxx_patterns c_patterns)
defined_names(mangled)
defined_names(demangled -C)
set(names)
set(patterns ${cxx_patterns} ${c_patterns})
list(LENGTH mangled count)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
    list(GET mangled ${index} mangled_name)
    list(GET demangled ${index} demangled_name)
    # The mangled form where a mangled entry matches it, so that both kinds of entry are checked.
    set(name "${demangled_name}")
    foreach(pattern IN LISTS c_patterns)
        _zyl_pattern_regex("${pattern}" regex)
        if(mangled_name MATCHES "${regex}")
            set(name "${mangled_name}")
            break()
        endif()
    endforeach()
    list(APPEND names "${name}")
endforeach()
zyl_require_matching_exports("${LIBRARY}" "${names}" "${patterns}")
message(STATUS "${LIBRARY}: ${count} exports, each on its list")
