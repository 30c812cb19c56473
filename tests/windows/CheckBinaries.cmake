# cmake -DOBJDUMP=... -DEXPORTS_MAP=... -DLIBRARY=... -DBINARIES=a;b;...
#       [-DCXXFILT=... -DPLATFORM_LIBRARY=... -DPLATFORM_EXPORTS_MAP=...] -P CheckBinaries.cmake
# Fails unless LIBRARY exports exactly the functions that EXPORTS_MAP lists as global, PLATFORM_LIBRARY
# nothing that PLATFORM_EXPORTS_MAP does not list, and no file of BINARIES imports a MinGW runtime
# DLL (they are linked in statically).
cmake_minimum_required(VERSION 3.25)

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
function(export_names file out)
    dump("${file}" text)
    string(FIND "${text}" "[Ordinal/Name Pointer] Table" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "${file} exports nothing")
    endif()
    string(SUBSTRING "${text}" ${start} -1 table)
    string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${table}")
    string(REGEX MATCHALL "\\[ *[0-9]+\\][ \t]+[^\n]+" rows "${table}")
    set(names)
    foreach(row IN LISTS rows)
        string(REGEX REPLACE "^\\[ *[0-9]+\\][ \t]+" "" name "${row}")
        string(STRIP "${name}" name)
        list(APPEND names "${name}")
    endforeach()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The platform DLL: its C++ names against the list the shared library is linked with on POSIX.
# The DLL exports what ZYLPLATFORM_API marks, so entries that only the ELF build needs (typeinfo
# names) may stay unused here.
if(PLATFORM_LIBRARY)
    export_names("${PLATFORM_LIBRARY}" mangled)
    string(REPLACE ";" "\n" mangled_text "${mangled}")
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/platform-exports.txt" "${mangled_text}\n")
    execute_process(COMMAND "${CXXFILT}"
                    INPUT_FILE "${CMAKE_CURRENT_BINARY_DIR}/platform-exports.txt"
                    OUTPUT_VARIABLE demangled_text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${CXXFILT} failed")
    endif()
    string(REGEX MATCHALL "[^\n]+" demangled "${demangled_text}")
    zyl_require_cxx_exports("${PLATFORM_LIBRARY}" "${PLATFORM_EXPORTS_MAP}" "${mangled}"
                            "${demangled}" ALLOW_UNUSED)
endif()

export_names("${LIBRARY}" actual)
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
