/*
 * Walks the table once and points it at the custom type subdirectories, replacing a directory or
 * adding a copy behind it according to its code.
 */
#include "ZYLVmoGenerateIdxBatch.h"
#include "environment/EnvironmentTable.h"
#include "environment/EnvironmentTexts.h"

namespace ZYLEnvironment {

namespace {

// Directories that only the knowledge path or the build path named hold nothing but custom types.
bool IsReplacedByCustomDirectory(int code) {
    return code == kKnowledgeCode || code == kBuildPathCode || code == kBuildPathAndKnowledgeCode;
}

}  // namespace

void RunCustomTypesPass(EnvironmentTable& table) {
    if (table.directories == nullptr || table.codes == nullptr) return;
    const int count = table.entryCount;
    int addedCopies = 0;
    for (int i = 1; i <= count; ++i) {
        const int code = (*table.codes)[i];
        // Codes get no entry for a copy, so the two lists drift apart: with codes 11 and 1, the
        // first directory's copy takes position 2 and the second directory is found at 3.
        const int position = i + addedCopies;
        if (IsReplacedByCustomDirectory(code)) {
            (*table.directories)[position] += kCustomSuffix;
        } else if (ContainedInZYLKnowledgePath(code)) {
            const ZYLUnicodeString copy = (*table.directories)[position] + kCustomSuffix;
            table.directories->InsertBefore(position + 1, copy);
            ++addedCopies;
        }
    }
    table.entryCount += addedCopies;
}

}  // namespace ZYLEnvironment
