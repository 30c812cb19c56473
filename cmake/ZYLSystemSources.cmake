# How every piece chooses the code of the system it is built for: the files that differ by system
# stand under posix/ and win32/ with the same names, and this is the one place that picks a side.
#
# zyl_system_folder(<out>): "win32" or "posix".
# zyl_system_sources(<target> [UNDER <folder>] <file>... [POSIX_ONLY <file>...]):
#   adds <folder>/<system>/<file> for each file (folder relative to the current source folder,
#   none by default); the POSIX_ONLY files are helpers that only the POSIX side has.
# zyl_loaded_file_name(<out> <target>): the file name of a shared library as a program that links
#   it loads it (the DLL on Windows, the SONAME elsewhere), as a generator expression, so that it
#   holds whichever folder defines the target first.

function(zyl_system_folder out)
    if(WIN32)
        set(${out} win32 PARENT_SCOPE)
    else()
        set(${out} posix PARENT_SCOPE)
    endif()
endfunction()

function(zyl_system_sources target)
    cmake_parse_arguments(ARG "" "UNDER" "POSIX_ONLY" ${ARGN})
    zyl_system_folder(system)
    set(files ${ARG_UNPARSED_ARGUMENTS})
    if(NOT WIN32)
        list(APPEND files ${ARG_POSIX_ONLY})
    endif()
    set(folder ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_UNDER)
        set(folder ${folder}/${ARG_UNDER})
    endif()
    list(TRANSFORM files PREPEND ${folder}/${system}/)
    target_sources(${target} PRIVATE ${files})
endfunction()

function(zyl_loaded_file_name out target)
    if(WIN32)
        set(${out} "$<TARGET_FILE_NAME:${target}>" PARENT_SCOPE)
    else()
        set(${out} "$<TARGET_SONAME_FILE_NAME:${target}>" PARENT_SCOPE)
    endif()
endfunction()
