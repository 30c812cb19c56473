# cmake -DGROFF=... -DHOST=<ZYLBatch> -DPAGES=<page;...> -DHOST_PAGE=<ZYLBatch.1> -P CheckManPages.cmake
# The hand-written manual pages format without a warning, and the host's page names every option
# that ZYLBatch --help names.
foreach(page IN LISTS PAGES)
    if(GROFF)
        execute_process(COMMAND ${GROFF} -man -ww -z -Tutf8 ${page}
            RESULT_VARIABLE status ERROR_VARIABLE warnings)
        if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
            message(FATAL_ERROR "${page} does not format cleanly:\n${warnings}")
        endif()
    endif()
endforeach()

execute_process(COMMAND ${HOST} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${HOST} --help exited with ${status}")
endif()
file(READ ${HOST_PAGE} page)
string(REGEX MATCHALL "--[a-z][a-z-]*" options "${help}")
list(REMOVE_DUPLICATES options)
foreach(option IN LISTS options)
    string(REPLACE "-" "\\-" written "${option}")
    string(FIND "${page}" "${written}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${HOST_PAGE} does not describe ${option}, which --help names")
    endif()
endforeach()
message(STATUS "manual pages checked; options of --help described: ${options}")
