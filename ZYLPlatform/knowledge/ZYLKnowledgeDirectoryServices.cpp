// The knowledge module's directory services: the knowledge paths come from the running job's setup
// when it names them, otherwise from the environment variable ZYLKnowledgePath; the build path is
// the knowledge module's KnowledgeBuildPath setting.
#include "platform/ZYLKnowledgeDirectoryServices.h"

#include <string_view>

#include "ZYLPathList.h"
#include "batch/ZYLBatchHostState.h"
#include "platform/ZYLFoundation.h"

int ZYLKnowledgeDirectoryServices::GetListOfKnowledgePathes(ZYLListValZYLUnicodeString& ioList,
                                                            int /*iKind*/, int /*iFlags*/) {
    const ZYLHost::BatchSetup* setup = ZYLHostState::CurrentSetup();
    if (setup && setup->knowledgePaths) {
        for (const std::string& entry : setup->knowledgePaths->entries) {
            ioList.Append(entry.c_str());
        }
        return setup->knowledgePaths->status;
    }
    const char* value = ZYLGetEnv("ZYLKnowledgePath");
    if (!value) return -1;
    // The entries as they stand, empty ones left out. The library's GetPathsList has the same rule;
    // the platform stands in for a system that the library calls and never calls the library back.
    for (const std::string& entry : ZYLSystem::PathListEntries(value)) ioList.Append(entry.c_str());
    return 0;
}

int ZYLKnowledgeDirectoryServices::GetContentOfZYLKnowledgeBuildPathSetting(ZYLUnicodeString& oText,
                                                                            int /*iFlags*/) {
    const ZYLHost::BatchSetup* setup = ZYLHostState::CurrentSetup();
    if (setup) {
        const auto setting = setup->settings.find("KnowledgeBuildPath");
        if (setting != setup->settings.end()) {
            oText = setting->second.c_str();
            return 0;
        }
    }
    oText = "";
    return -1;
}
