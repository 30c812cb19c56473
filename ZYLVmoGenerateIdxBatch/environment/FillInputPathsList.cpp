#include "ZYLVmoGenerateIdxBatch.h"
#include "environment/EnvironmentTable.h"
#include "environment/EnvironmentTexts.h"

namespace {

// The text in front of the first marker, or the whole entry when it holds none.
ZYLUnicodeString RootOf(const ZYLUnicodeString& entry, const char* marker) {
    const int at = entry.SearchSubString(marker, 0, ZYLEnvironment::kFirstOccurrence);
    return at >= 0 ? entry.SubString(0, at) : entry;
}

}  // namespace

bool FillInputPathsList(ZYLListValZYLUnicodeString* paths, int kind) {
    using namespace ZYLEnvironment;
    EnvironmentTable& table = Table();
    if (paths == nullptr || table.directories == nullptr) return false;
    const char* marker = kind == kGraphicCode ? kGraphicMarker : kKnowledgeMarker;

    bool entrySeen = false;
    for (int i = 1; i <= paths->Size(); ++i) {
        const ZYLUnicodeString& entry = (*paths)[i];
        if (entry.IsNull()) continue;
        entrySeen = true;
        const ZYLUnicodeString root = RootOf(entry, marker);
        const int position = table.directories->Locate(root, 1);
        if (table.codes == nullptr) continue;
        if (position == 0) {
            // New roots form one run behind those inserted before them, ahead of the install roots
            // that follow.
            InsertEntry(table, table.codes->Size() - table.insertionBase, root, kind);
            continue;
        }
        int& code = (*table.codes)[position];
        if (code < kInstallRootCode && code != kind) code += kind;
    }
    return entrySeen;
}
