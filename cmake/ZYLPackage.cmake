# Packages of the install tree (cpack in the build directory, or the package presets):
#   Linux:   a .deb that puts the install root at /opt/ZYLVmoGenerateIdxBatch
#   Windows: a .zip whose top folder, ZYLVmoGenerateIdxBatch-<version>-win64, is the install root,
#            and an .msi that installs the same tree into C:\Program Files\ZYLVmoGenerateIdxBatch
#            (cpack's External generator, which runs cmake/ZYLMsi.cmake)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ZYLVmoGenerateIdxBatch developers")
set(CPACK_PACKAGE_CONTACT "The ZYLVmoGenerateIdxBatch developers <zyl-developers@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Index generation batch job, its batch host ZYLBatch and the generator ZYLVmoGenerateIdx")
set(CPACK_PACKAGE_DESCRIPTION
    "The batch job library ZYLVmoGenerateIdxBatch with the platform it runs on, the batch host\n\
program ZYLBatch that runs a job from a job file, and the index generator ZYLVmoGenerateIdx.\n\
The install root is /opt/ZYLVmoGenerateIdxBatch: ZYLInstallPath=/opt/ZYLVmoGenerateIdxBatch\n\
is all a job needs to find the generator.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP External)
    # The installer: the staged tree, the WiX source and the custom actions for ZYLInstallPath
    # (packaging/windows/), put together by wixl.
    set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/ZYLMsi.cmake)
    set(CPACK_EXTERNAL_ENABLE_STAGING ON)
    set(CPACK_ZYL_MSI_SOURCE ${PROJECT_SOURCE_DIR}/packaging/windows/ZYLVmoGenerateIdxBatch.wxs)
    set(CPACK_ZYL_MSI_ACTION_DLL ${PROJECT_BINARY_DIR}/bin/ZYLInstallPathAction.dll)
    set(CPACK_ZYL_MSI_STRIP ${CMAKE_STRIP})
    # Never to be changed: it is what makes every later .msi an upgrade of the installed one.
    set(CPACK_ZYL_MSI_UPGRADE_CODE 6B1C5C38-6F0E-4E53-9E3C-4C9F3F5B2A11)
else()
    set(CPACK_GENERATOR DEB)
endif()

# An add-on application's install root: everything below one folder of /opt. The prefix is set
# for the .deb alone (ZYLCPackOptions.cmake), so that an archive keeps its own top folder.
set(ZYL_DEB_INSTALL_ROOT /opt/${PROJECT_NAME})
set(CPACK_DEBIAN_PACKAGE_NAME zylvmogenerateidxbatch)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The package's own libraries are found beside its programs; dpkg-shlibdeps (dpkg-dev) works
# out what the system must provide. Without it the list is written out.
find_program(ZYL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZYL_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1")
endif()

configure_file(${PROJECT_SOURCE_DIR}/cmake/ZYLCPackOptions.cmake.in
    ${PROJECT_BINARY_DIR}/ZYLCPackOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/ZYLCPackOptions.cmake)

include(CPack)
