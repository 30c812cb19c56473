# Makes the Windows installer: run by cpack's External generator (ZYLPackage.cmake) on the staged
# install tree, in CPACK_TEMPORARY_DIRECTORY, with msitools' wixl. The .msi installs that tree into
# "C:\Program Files\ZYLVmoGenerateIdxBatch" (packaging/windows/ZYLVmoGenerateIdxBatch.wxs).
#
# The file list is written here, not by wixl-heat: heat gives a component only to a directory
# with files of its own, and Wine's installer then leaves the others (share\, code\, the install
# root itself) behind on removal. Here every directory has a component, with its files and a
# RemoveFolder, and a GUID made from the directory's path, so that it stays the same from version
# to version.
cmake_minimum_required(VERSION 3.25)

set(stage "${CPACK_TEMPORARY_DIRECTORY}")
set(work "${CPACK_TOPLEVEL_DIRECTORY}/msi")
set(msi "${CPACK_TOPLEVEL_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.msi")

foreach(tool wixl msibuild)
    find_program(ZYL_MSI_${tool} ${tool})
    if(NOT ZYL_MSI_${tool})
        message(FATAL_ERROR "${tool} is not installed: the .msi needs msitools' wixl and msibuild "
                            "(apt-get install wixl msitools)")
    endif()
endforeach()
if(NOT EXISTS "${CPACK_ZYL_MSI_ACTION_DLL}")
    message(FATAL_ERROR "the installer's custom actions are not built: ${CPACK_ZYL_MSI_ACTION_DLL}")
endif()

file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")
# wixl finds its sources relative to the directory it runs in.
file(COPY "${CPACK_ZYL_MSI_ACTION_DLL}" DESTINATION "${work}")
get_filename_component(action_dll "${CPACK_ZYL_MSI_ACTION_DLL}" NAME)
if(CPACK_ZYL_MSI_STRIP)
    execute_process(COMMAND "${CPACK_ZYL_MSI_STRIP}" "${work}/${action_dll}")
endif()
# Any GUID will do as the namespace, as long as it never changes.
set(guid_namespace 0B8D6C41-3A57-4E2C-9D0F-6E2A0C9B7F14)

# Appends the <Directory> of stage/relative (relative is "" for the install root) to xml.
function(zyl_msi_directory relative indent)
    if(relative STREQUAL "")
        set(path "${stage}")
        set(id INSTALLDIR)
    else()
        set(path "${stage}/${relative}")
        string(MD5 hash "${relative}")
        set(id "dir_${hash}")
    endif()
    string(UUID guid NAMESPACE ${guid_namespace} NAME "component:${relative}" TYPE SHA1 UPPER)
    string(MD5 component "component:${relative}")
    set(text "")
    if(NOT relative STREQUAL "")
        get_filename_component(name "${relative}" NAME)
        string(APPEND text "${indent}<Directory Id=\"${id}\" Name=\"${name}\">\n")
    endif()
    string(APPEND text "${indent}  <Component Id=\"cmp_${component}\" Guid=\"${guid}\" Win64=\"yes\">\n")
    file(GLOB entries LIST_DIRECTORIES true RELATIVE "${path}" "${path}/*")
    list(SORT entries)
    set(subdirectories "")
    # The first file is the component's key path; a component without files has its directory.
    set(key_path " KeyPath=\"yes\"")
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY "${path}/${entry}")
            list(APPEND subdirectories "${entry}")
        else()
            string(MD5 file_id "${relative}/${entry}")
            file(RELATIVE_PATH source "${work}" "${path}/${entry}")
            string(APPEND text "${indent}    <File Id=\"fil_${file_id}\" Name=\"${entry}\" Source=\"${source}\"${key_path}/>\n")
            set(key_path "")
        endif()
    endforeach()
    string(APPEND text "${indent}    <RemoveFolder Id=\"rmd_${component}\" On=\"uninstall\"/>\n")
    string(APPEND text "${indent}  </Component>\n")
    set_property(GLOBAL APPEND PROPERTY zyl_msi_components "cmp_${component}")
    set_property(GLOBAL APPEND_STRING PROPERTY zyl_msi_xml "${text}")
    foreach(subdirectory IN LISTS subdirectories)
        if(relative STREQUAL "")
            zyl_msi_directory("${subdirectory}" "${indent}  ")
        else()
            zyl_msi_directory("${relative}/${subdirectory}" "${indent}  ")
        endif()
    endforeach()
    if(NOT relative STREQUAL "")
        set_property(GLOBAL APPEND_STRING PROPERTY zyl_msi_xml "${indent}</Directory>\n")
    endif()
endfunction()

zyl_msi_directory("" "    ")
get_property(tree GLOBAL PROPERTY zyl_msi_xml)
get_property(components GLOBAL PROPERTY zyl_msi_components)
set(refs "")
foreach(component IN LISTS components)
    string(APPEND refs "      <ComponentRef Id=\"${component}\"/>\n")
endforeach()
file(WRITE "${work}/InstallTree.wxs" "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">
  <Fragment>
    <DirectoryRef Id=\"INSTALLDIR\">
${tree}    </DirectoryRef>
    <ComponentGroup Id=\"InstallTree\">
${refs}    </ComponentGroup>
  </Fragment>
</Wix>
")

execute_process(
    COMMAND "${ZYL_MSI_wixl}" --arch x64 -D "Version=${CPACK_PACKAGE_VERSION}"
            -D "UpgradeCode=${CPACK_ZYL_MSI_UPGRADE_CODE}" -D "ActionDll=${action_dll}" -o "${msi}"
            "${CPACK_ZYL_MSI_SOURCE}" InstallTree.wxs
    WORKING_DIRECTORY "${work}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "wixl failed (${status}):\n${output}")
endif()
# What wixl 0.101 cannot say, set with msibuild:
# - a rollback or commit custom action (it writes them as plain immediate ones): the type is a
#   DLL (1), in the script (0x400), on rollback (0x100) or on commit (0x200), as the system
#   (0x800);
# - that another build of the same version upgrades too (a ProductCode of its own would otherwise
#   install beside the first): the upgrade row's highest version becomes inclusive (0x200, with
#   0x1, migrate the features). Attributes is part of the row's key, so the row is written anew.
set(queries
    "UPDATE `CustomAction` SET `Type` = 3329 WHERE `Action` = 'ZYLAppendInstallRoot.Rollback'"
    "UPDATE `CustomAction` SET `Type` = 3329 WHERE `Action` = 'ZYLRemoveInstallRoot.Rollback'"
    "UPDATE `CustomAction` SET `Type` = 3585 WHERE `Action` = 'ZYLInstallPath.Commit'"
    "DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED'"
    "INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`) VALUES ('{${CPACK_ZYL_MSI_UPGRADE_CODE}}', '${CPACK_PACKAGE_VERSION}', 513, 'WIX_UPGRADE_DETECTED')")
foreach(query IN LISTS queries)
    execute_process(COMMAND "${ZYL_MSI_msibuild}" "${msi}" -q "${query}"
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "msibuild failed (${status}) on ${query}:\n${output}")
    endif()
endforeach()

set(CPACK_EXTERNAL_BUILT_PACKAGES "${msi}")
