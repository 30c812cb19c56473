#include <memory>

#include "ZYLVmoGenerateIdxBatch.h"
#include "environment/EnvironmentTable.h"
#include "environment/EnvironmentTexts.h"
#include "platform/ZYLKnowledgeDirectoryServices.h"

namespace {

using ZYLEnvironment::EnvironmentTable;

// An entry is known when it is a directory of the table, or when the text in front of its first
// resources marker is one.
bool IsKnownEntry(const EnvironmentTable& table, const ZYLUnicodeString& entry) {
    if (table.directories->Locate(entry, 1) != 0) return true;
    const int marker = entry.SearchSubString(ZYLEnvironment::kResourcesMarker, 0,
                                             ZYLEnvironment::kFirstOccurrence);
    return marker > 0 && table.directories->Locate(entry.SubString(0, marker), 1) != 0;
}

}  // namespace

bool FillInputPathsListBuildPath() {
    EnvironmentTable& table = ZYLEnvironment::Table();
    ZYLUnicodeString setting;
    const int status =
        ZYLKnowledgeDirectoryServices::GetContentOfZYLKnowledgeBuildPathSetting(setting, 0);
    if (status < 0 || setting.IsNull() || table.directories == nullptr) return false;

    ZYLListValZYLUnicodeString* splitList = nullptr;
    GetPathsList(setting, &splitList);
    if (splitList == nullptr) return false;
    const std::unique_ptr<ZYLListValZYLUnicodeString> buildPaths(splitList);

    bool entrySeen = false;
    for (int i = 1; i <= buildPaths->Size(); ++i) {
        const ZYLUnicodeString& entry = (*buildPaths)[i];
        if (entry.IsNull()) continue;
        entrySeen = true;
        if (IsKnownEntry(table, entry) || table.codes == nullptr) continue;
        // A new entry goes to its own position in the build-path list.
        ZYLEnvironment::InsertEntry(table, i, entry, ZYLEnvironment::kBuildPathCode);
    }
    return entrySeen;
}
