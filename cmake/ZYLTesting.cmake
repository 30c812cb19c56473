# Test groups are CTest labels: every test carries the labels of its area (ZYL_TEST_LABELS, set by
# tests/CMakeLists.txt for each folder) and those given here, so that `ctest -L fault` runs one group.
#
# zyl_add_gtest(NAME SOURCES src... [LIBS lib...] [LABELS label...] [SUITE_LABELS Suite=l1,l2 ...])
# Natively every test case becomes one CTest test; SUITE_LABELS adds labels to the cases of the
# named GoogleTest suites. Cross-compiled (Windows under Wine) the whole executable is one CTest
# test with all the labels, since every Wine start costs seconds.
function(zyl_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;SUITE_LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    zyl_target_options(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} ZYLTestSupport GTest::gtest GTest::gtest_main)
    set(labels ${ZYL_TEST_LABELS} ${ARG_LABELS})
    if(CMAKE_CROSSCOMPILING)
        foreach(entry IN LISTS ARG_SUITE_LABELS)
            string(REGEX REPLACE "^[^=]*=" "" suite_labels "${entry}")
            string(REPLACE "," ";" suite_labels "${suite_labels}")
            list(APPEND labels ${suite_labels})
        endforeach()
        list(REMOVE_DUPLICATES labels)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS "${labels}")
        return()
    endif()
    # One discovery per labelled suite, and one for the rest, so that each case is found once.
    set(labelled_suites "")
    set(discovery 0)
    foreach(entry IN LISTS ARG_SUITE_LABELS)
        string(REGEX MATCH "^[^=]*" suite "${entry}")
        string(REGEX REPLACE "^[^=]*=" "" suite_labels "${entry}")
        string(REPLACE "," ";" suite_labels "${suite_labels}")
        # A parameterized suite's cases are named Prefix/Suite.Case/Parameter.
        set(filter "${suite}.*:*/${suite}.*")
        string(APPEND labelled_suites ":${filter}")
        math(EXPR discovery "${discovery} + 1")
        _zyl_discover_labelled(${name} ${discovery} "${filter}" "${labels};${suite_labels}")
    endforeach()
    set(rest "")
    if(labelled_suites)
        string(SUBSTRING "${labelled_suites}" 1 -1 labelled_suites)
        set(rest "-${labelled_suites}")
    endif()
    math(EXPR discovery "${discovery} + 1")
    _zyl_discover_labelled(${name} ${discovery} "${rest}" "${labels}")
endfunction()

# Gives a test that is not a GoogleTest executable the labels of its area and LABELS.
function(zyl_label_test name)
    cmake_parse_arguments(ARG "" "" "LABELS" ${ARGN})
    set_tests_properties(${name} PROPERTIES LABELS "${ZYL_TEST_LABELS};${ARG_LABELS}")
endfunction()

# The discovery script would split a list of labels into separate properties; the labels are set
# instead by a file that CTest reads after the discovered tests, from the list of their names.
function(_zyl_discover_labelled name discovery filter labels)
    set(list_variable ${name}_DISCOVERED_${discovery})
    set(filter_option "")
    if(filter)
        set(filter_option TEST_FILTER "${filter}")
    endif()
    gtest_discover_tests(${name} ${filter_option} TEST_LIST ${list_variable} DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 120)
    set(label_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels_${discovery}.cmake")
    file(WRITE "${label_file}"
        "if(${list_variable})\n"
        "  set_tests_properties(\${${list_variable}} PROPERTIES LABELS \"${labels}\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_file}")
endfunction()
