# cmake -DGROFF=... -DHOST=<ZYLBatch> -DPAGES=<page;...> -DHOST_PAGE=<ZYLBatch.1>
#       -DGENERATOR=<ZYLVmoGenerateIdx> -DGENERATOR_PAGE=<ZYLVmoGenerateIdx.1> -P CheckManPages.cmake
# The hand-written manual pages format without a warning, the host's page names every option
# that ZYLBatch --help names, and the generator's page names the environment variables that its
# --help names, the same ones for tests only.
foreach(page IN LISTS PAGES)
    if(GROFF)
        execute_process(COMMAND ${GROFF} -man -ww -z -Tutf8 ${page}
            RESULT_VARIABLE status ERROR_VARIABLE warnings)
        if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
            message(FATAL_ERROR "${page} does not format cleanly:\n${warnings}")
        endif()
    endif()
endforeach()

# What program --help prints, into help, and the text of its manual page, into page.
function(help_and_page program page_file)
    execute_process(COMMAND ${program} --help OUTPUT_VARIABLE text RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${program} --help exited with ${status}")
    endif()
    file(READ ${page_file} page)
    set(help "${text}" PARENT_SCOPE)
    set(page "${page}" PARENT_SCOPE)
endfunction()

help_and_page(${HOST} ${HOST_PAGE})
string(REGEX MATCHALL "--[a-z][a-z-]*" options "${help}")
list(REMOVE_DUPLICATES options)
foreach(option IN LISTS options)
    string(REPLACE "-" "\\-" written "${option}")
    string(FIND "${page}" "${written}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${HOST_PAGE} does not describe ${option}, which --help names")
    endif()
endforeach()

# The ZYL_GENERATOR_ variables of text, split at marker: those before it and those after.
function(variables_around text marker before after)
    string(FIND "${text}" "${marker}" at)
    if(at EQUAL -1)
        set(head "${text}")
        set(tail "")
    else()
        string(SUBSTRING "${text}" 0 ${at} head)
        string(SUBSTRING "${text}" ${at} -1 tail)
    endif()
    foreach(part head tail)
        string(REGEX MATCHALL "ZYL_GENERATOR_[A-Z_]*[A-Z]" found "${${part}}")
        if(found)
            list(REMOVE_DUPLICATES found)
            list(SORT found)
        endif()
        set(${part}_found "${found}")
    endforeach()
    set(${before} "${head_found}" PARENT_SCOPE)
    set(${after} "${tail_found}" PARENT_SCOPE)
endfunction()

help_and_page(${GENERATOR} ${GENERATOR_PAGE})
variables_around("${help}" "For tests only:" help_settings help_for_tests)
variables_around("${page}" ".SS For tests only" page_settings page_for_tests)
if(NOT help_settings STREQUAL page_settings OR NOT help_for_tests STREQUAL page_for_tests)
    message(FATAL_ERROR "${GENERATOR_PAGE} and ${GENERATOR} --help name different variables:\n"
        "  --help: ${help_settings}; for tests only: ${help_for_tests}\n"
        "  page:   ${page_settings}; for tests only: ${page_for_tests}")
endif()
message(STATUS "manual pages checked; options of --help described: ${options}; "
    "the generator's variables: ${help_settings}; for tests only: ${help_for_tests}")
