# cmake -DBUILD_DIR=... -DPROBE=target -DHEADER=... -DVERDICT=ALLOWED|FORBIDDEN -P RunIncludeProbe.cmake
# Builds the probe target. ALLOWED: it must compile. FORBIDDEN: it must fail, and only because
# HEADER cannot be found.
execute_process(COMMAND ${CMAKE_COMMAND} --build "${BUILD_DIR}" --target "${PROBE}"
                OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(VERDICT STREQUAL "ALLOWED")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${PROBE} should compile with ${HEADER}:\n${output}")
    endif()
    return()
endif()
if(status EQUAL 0)
    message(FATAL_ERROR "${PROBE} compiled, but ${HEADER} should be out of its reach")
endif()
string(FIND "${output}" "${HEADER}: No such file or directory" found)
if(found EQUAL -1)
    message(FATAL_ERROR "${PROBE} failed, but not for want of ${HEADER}:\n${output}")
endif()
message(STATUS "${PROBE}: ${HEADER} is out of reach")
