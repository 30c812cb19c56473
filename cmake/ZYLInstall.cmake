# cmake --install lays out an install root: the prefix is what ZYLInstallPath names, on every
# system, and it still works after it is moved (the programs find the libraries relative to
# themselves).
#   bin/                 ZYLBatch, ZYLVmoGenerateIdx (and on Windows the two DLLs)
#   code/bin/            ZYLVmoGenerateIdx.exe, where the job looks for the generator
#   lib/                 the shared libraries, the CMake package and the pkg-config file
#   include/ZYLVmoGenerateIdxBatch/   the exported header and the platform's interface headers
#   share/doc/ZYLVmoGenerateIdxBatch/ README and docs;  share/man/man1/  the two manual pages
# The object and static copies of the library are for white-box tests and stay out of it.
include(CMakePackageConfigHelpers)

set(ZYL_PACKAGE ZYLVmoGenerateIdxBatch)
set(ZYL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${ZYL_PACKAGE})

install(TARGETS ZYLBatch ZYLVmoGenerateIdx
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The job asks for <root>\code\bin\ZYLVmoGenerateIdx.exe, with that name on POSIX too. A copy, not
# a link: an archive or a Windows file system keeps it as it is.
install(PROGRAMS $<TARGET_FILE:ZYLVmoGenerateIdx>
    DESTINATION code/bin
    RENAME ZYLVmoGenerateIdx.exe)
# Stripped with the programs (cmake --install --strip, the packages), which install(PROGRAMS)
# leaves to us.
if(CMAKE_STRIP)
    install(CODE "
        set(zyl_generator \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/code/bin/ZYLVmoGenerateIdx.exe\")
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" \"\${zyl_generator}\")
        endif()")
endif()

install(TARGETS ZYLVmoGenerateIdxBatch ZYLPlatform ZYLPlatformInterface
    EXPORT ${ZYL_PACKAGE}Targets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

install(FILES ${PROJECT_SOURCE_DIR}/ZYLVmoGenerateIdxBatch/include/ZYLVmoGenerateIdxBatch.h
    DESTINATION ${ZYL_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/ZYLVmoGenerateIdxBatch/interfaces/platform/
    DESTINATION ${ZYL_INSTALL_INCLUDEDIR}/platform
    FILES_MATCHING PATTERN "*.h")


install(EXPORT ${ZYL_PACKAGE}Targets
    NAMESPACE ${ZYL_PACKAGE}::
    DESTINATION ${ZYL_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/${ZYL_PACKAGE}Config.cmake.in
    ${PROJECT_BINARY_DIR}/${ZYL_PACKAGE}Config.cmake
    INSTALL_DESTINATION ${ZYL_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/${ZYL_PACKAGE}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/${ZYL_PACKAGE}Config.cmake
    ${PROJECT_BINARY_DIR}/${ZYL_PACKAGE}ConfigVersion.cmake
    DESTINATION ${ZYL_PACKAGE_DIR})

# pkg-config: the prefix is found from the .pc file's own place, so a moved tree stays right.
set(ZYL_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH ZYL_PKGCONFIG_TO_PREFIX /root/${ZYL_PKGCONFIG_DIR} /root)
configure_file(${PROJECT_SOURCE_DIR}/cmake/${ZYL_PACKAGE}.pc.in
    ${PROJECT_BINARY_DIR}/${ZYL_PACKAGE}.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${ZYL_PACKAGE}.pc DESTINATION ${ZYL_PKGCONFIG_DIR})

# ZYLBatch --help points to HOST.md there for its messages and their fixes.
include(ZYLInstalledDocs)
file(GLOB ZYL_DOCS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
zyl_installed_docs(ZYL_INSTALLED_DOCS ${ZYL_DOCS})
install(FILES ${ZYL_INSTALLED_DOCS} DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(NOT WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/man/ZYLBatch.1
                  ${PROJECT_SOURCE_DIR}/docs/man/ZYLVmoGenerateIdx.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

include(ZYLPackage)
