/*
 * Collects the environment's directories in a shared table that the merge calls reach without
 * being passed it. Install roots go in first, then the build-path, knowledge and graphic merges
 * run in that order, and the custom types pass comes last. The finished directory list goes to the
 * caller, while the codes are deleted here.
 */
#include <memory>
#include <utility>

#include "ZYLVmoGenerateIdxBatch.h"
#include "environment/EnvironmentTable.h"
#include "environment/EnvironmentTexts.h"

namespace {

using List = ZYLListValZYLUnicodeString;

// The install roots become the table's directories, each with the install-root code.
void StartTable(ZYLEnvironment::EnvironmentTable& table, ZYLUnicodeString installText) {
    GetPathsList(std::move(installText), &table.directories);
    // An empty install text makes GetPathsList write nothing, so the pointer can still be null.
    if (table.directories == nullptr) return;
    const int rootCount = table.directories->Size();
    table.entryCount = rootCount;
    // A text of separators only, such as ";;", gives an empty list and no codes list.
    if (rootCount <= 0) return;
    // Three roots give entryCount 3, insertionBase 2 and three codes, one for each directory
    // position.
    table.insertionBase = rootCount - 1;
    table.codes = new ZYLRawCollint(0);
    for (int i = 0; i < rootCount; ++i) table.codes->Append(ZYLEnvironment::kInstallRootCode);
}

std::unique_ptr<List> SplitOrNone(ZYLUnicodeString text) {
    List* list = nullptr;
    GetPathsList(std::move(text), &list);
    return std::unique_ptr<List>(list);
}

}  // namespace

bool GetEnvironmentPath(ZYLListValZYLUnicodeString** directories) {
    using namespace ZYLEnvironment;
    ZYLUnicodeString graphicText;
    ZYLUnicodeString knowledgeText;
    ZYLUnicodeString installText;
    GetEnvVar(kGraphicPathVariable, graphicText);
    GetEnvVar(kKnowledgePathVariable, knowledgeText);
    GetEnvVar(kInstallPathVariable, installText);
    // GetEnvVar empties the value on failure, so its result need not be checked.
    if (graphicText.IsNull() && knowledgeText.IsNull() && installText.IsNull()) return false;

    EnvironmentTable& table = Table();
    const ScopedTableUse tableUse(table);
    std::unique_ptr<List> graphicPaths = SplitOrNone(std::move(graphicText));
    std::unique_ptr<List> knowledgePaths = SplitOrNone(std::move(knowledgeText));
    StartTable(table, std::move(installText));

    FillInputPathsListBuildPath();
    if (knowledgePaths && table.directories)
        FillInputPathsList(knowledgePaths.get(), kKnowledgeCode);
    if (graphicPaths && table.directories) FillInputPathsList(graphicPaths.get(), kGraphicCode);
    knowledgePaths.reset();
    graphicPaths.reset();

    RunCustomTypesPass(table);

    // The directory list leaves with the result; without a place to put it nobody could delete
    // it, so it goes with the table.
    const bool found = table.entryCount > 0;
    if (directories != nullptr) {
        *directories = table.directories;
        // The caller owns the list now, so the table must let go of it.
        table.directories = nullptr;
    }
    delete table.codes;
    table.codes = nullptr;
    return found;
}
