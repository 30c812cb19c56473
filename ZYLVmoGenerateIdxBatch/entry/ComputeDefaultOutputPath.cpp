#include <memory>

#include "ZYLVmoGenerateIdxBatch.h"
#include "platform/ZYLKnowledgeDirectoryServices.h"

// The first knowledge path is the default output directory. A first path that is not empty
// counts as success whatever the knowledge services answered.
bool ComputeDefaultOutputPath(ZYLUnicodeString& outputPath) {
    auto knowledgePaths = std::make_unique<ZYLListValZYLUnicodeString>();
    int status = ZYLKnowledgeDirectoryServices::GetListOfKnowledgePathes(*knowledgePaths, 1, 0);
    if (knowledgePaths->Size() >= 1) {
        outputPath = (*knowledgePaths)[1];
        if (!outputPath.IsNull()) status = 0;
    }
    return status == 0;
}
