# cmake -DLOG_DIR=DIR -P ZYLSkipReasons.cmake   (or -DLOG=FILE)
#
# Lists the tests that skipped and why, from the log that CTest keeps of the run: CTest itself
# only says "(Skipped)", and the reason stays in the test's output. CTest runs this after the
# tests (CTEST_CUSTOM_POST_TEST in the build tree's CTestCustom.cmake), while the log of the run
# is still Testing/Temporary/LastTest*.log.tmp. Two kinds of skip are read:
#   - a GoogleTest case: "FILE:LINE: Skipped", the reason, then "[  SKIPPED ] Suite.Case (N ms)";
#     this also finds the skipped cases inside one test that runs a whole test program (Wine);
#   - any other test that printed "skipped: REASON" and that CTest marked as skipped by its
#     SKIP_REGULAR_EXPRESSION.
# Prints nothing when nothing skipped, and never fails: it only informs.

if(NOT DEFINED LOG)
    file(GLOB logs "${LOG_DIR}/LastTest*.log.tmp")
    if(NOT logs)
        file(GLOB logs "${LOG_DIR}/LastTest*.log")
    endif()
    if(NOT logs)
        return()
    endif()
    # The newest, should a dashboard run have left one with a time stamp in its name.
    list(SORT logs)
    list(GET logs -1 LOG)
endif()
if(NOT EXISTS "${LOG}")
    return()
endif()

file(READ "${LOG}" text)
# One list element a line: the characters that a CMake list would take apart are set aside.
string(ASCII 2 open_mark)
string(ASCII 3 close_mark)
string(ASCII 4 semicolon_mark)
string(REPLACE "[" "${open_mark}" text "${text}")
string(REPLACE "]" "${close_mark}" text "${text}")
string(REPLACE ";" "${semicolon_mark}" text "${text}")
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(skips "")
set(test_name "")
set(in_reason FALSE)
set(reason "")
set(script_reason "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9]+/[0-9]+ Testing: (.*)$")
        set(test_name "${CMAKE_MATCH_1}")
        set(in_reason FALSE)
        set(script_reason "")
    elseif(line MATCHES ":[0-9]+: Skipped$")
        set(in_reason TRUE)
        set(reason "")
    elseif(in_reason AND line MATCHES "^${open_mark}  SKIPPED ${close_mark} (.+) \\([0-9]+ ms\\)$")
        if(reason STREQUAL "")
            set(reason "(no reason given)")
        endif()
        list(APPEND skips "${CMAKE_MATCH_1}: ${reason}")
        set(in_reason FALSE)
    elseif(in_reason)
        if(reason STREQUAL "")
            set(reason "${line}")
        elseif(NOT line STREQUAL "")
            string(APPEND reason " ${line}")
        endif()
    elseif(line MATCHES "^skipped: (.*)$")
        set(script_reason "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^Skip regular expression found in output" AND NOT script_reason STREQUAL "")
        list(APPEND skips "${test_name}: ${script_reason}")
        set(script_reason "")
    endif()
endforeach()

if(skips)
    set(report "Skipped tests and why:")
    foreach(skip IN LISTS skips)
        string(APPEND report "\n  ${skip}")
    endforeach()
    string(REPLACE "${open_mark}" "[" report "${report}")
    string(REPLACE "${close_mark}" "]" report "${report}")
    string(REPLACE "${semicolon_mark}" ";" report "${report}")
    message(NOTICE "${report}")
endif()
