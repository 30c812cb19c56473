# cmake -DSCRIPT=ZYLSkipReasons.cmake -DFIXTURES=DIR -DWORK=DIR -P CheckSkipReasons.cmake
#
# The list of skipped tests from a log with every kind of skip, and with lines that only look
# like one; nothing at all from a log without skips or a build tree without a log.
function(run_lister out)
    execute_process(COMMAND "${CMAKE_COMMAND}" ${ARGN} -P "${SCRIPT}"
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the lister failed (${status}): ${output}${errors}")
    endif()
    set(${out} "${output}${errors}" PARENT_SCOPE)
endfunction()

run_lister(listed "-DLOG=${FIXTURES}/LastTest.log")
file(READ "${FIXTURES}/expected.txt" expected)
if(NOT listed STREQUAL expected)
    message(FATAL_ERROR "listed:\n${listed}\nexpected:\n${expected}")
endif()

# The log as CTest keeps it while the run goes on, found by its directory.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY_FILE "${FIXTURES}/LastTest.log" "${WORK}/LastTest.log.tmp")
run_lister(listed "-DLOG_DIR=${WORK}")
if(NOT listed STREQUAL expected)
    message(FATAL_ERROR "from the directory, listed:\n${listed}\nexpected:\n${expected}")
endif()

file(WRITE "${WORK}/LastTest.log.tmp" "1/1 Testing: Plain.Passes\n[       OK ] Plain.Passes (0 ms)\n")
run_lister(listed "-DLOG_DIR=${WORK}")
file(REMOVE_RECURSE "${WORK}")
run_lister(nothing "-DLOG_DIR=${WORK}")
if(NOT listed STREQUAL "" OR NOT nothing STREQUAL "")
    message(FATAL_ERROR "no skips, yet listed: '${listed}' and '${nothing}'")
endif()
