# cmake --install: programs in bin/, shared libraries in lib/ (Windows DLLs in bin/, beside the
# programs), the exported header and the platform's interface headers in include/, and a CMake
# package so that another project can find_package(ZYLVmoGenerateIdxBatch) and link the library.
# The object and static copies of the library are for white-box tests and stay out of it.
include(CMakePackageConfigHelpers)

set(ZYL_PACKAGE ZYLVmoGenerateIdxBatch)
set(ZYL_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/${ZYL_PACKAGE})

install(TARGETS ZYLBatch ZYLVmoGenerateIdx
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(TARGETS ZYLVmoGenerateIdxBatch ZYLPlatform
    EXPORT ${ZYL_PACKAGE}Targets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

install(FILES ${PROJECT_SOURCE_DIR}/ZYLVmoGenerateIdxBatch/ZYLVmoGenerateIdxBatch.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/ZYLVmoGenerateIdxBatch/platform/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/platform
    FILES_MATCHING PATTERN "*.h")

# ZYLBatch --help points here for its messages and their fixes.
install(FILES ${PROJECT_SOURCE_DIR}/docs/HOST.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
