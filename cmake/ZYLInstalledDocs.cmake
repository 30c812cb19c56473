# The pages as installed: share/doc/ZYLVmoGenerateIdxBatch/ is one flat folder, so the copies that
# go there name each other by their file names ("docs/HOST.md" becomes a link to HOST.md beside
# it), and the README opens with a note that its build commands belong to the source tree.
# Written at configure time, so that the demo build, which builds only its own target, installs
# them too; a change of a page configures again.
function(zyl_installed_docs out_files)
    set(pages ${PROJECT_SOURCE_DIR}/README.md ${ARGN})
    set(folder ${PROJECT_BINARY_DIR}/installed-docs)
    file(MAKE_DIRECTORY ${folder})
    set(written "")
    foreach(page IN LISTS pages)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
        file(READ ${page} text)
        # `docs/HOST.md` and docs/HOST.md: a link to the page in this folder.
        string(REGEX REPLACE "`docs/([A-Za-z_]+\\.md)`" "[`\\1`](\\1)" text "${text}")
        string(REGEX REPLACE "([^[`])docs/([A-Za-z_]+\\.md)" "\\1[\\2](\\2)" text "${text}")
        get_filename_component(name ${page} NAME)
        if(name STREQUAL "README.md")
            # Below the title, above the build commands.
            string(FIND "${text}" "\n" title_end)
            math(EXPR body_start "${title_end} + 1")
            string(SUBSTRING "${text}" 0 ${body_start} title)
            string(SUBSTRING "${text}" ${body_start} -1 text)
            string(CONCAT text "${title}\n"
                "> This is the README of the sources, installed with the programs. Its build and test\n"
                "> commands (`cmake --workflow ...`, `bench/`, `.ci/`) run in a clone of the sources. In\n"
                "> this install root the programs are `bin/ZYLBatch` and `bin/ZYLVmoGenerateIdx`, a job\n"
                "> needs `ZYLInstallPath` set to the root (\"A first job on your own tree\" below), and\n"
                "> the other pages stand beside this one: [`HOST.md`](HOST.md) for the host and its\n"
                "> messages, [`INSTALL.md`](INSTALL.md) for this layout.\n"
                "${text}")
        endif()
        file(WRITE ${folder}/${name} "${text}")
        list(APPEND written ${folder}/${name})
    endforeach()
    set(${out_files} ${written} PARENT_SCOPE)
endfunction()
