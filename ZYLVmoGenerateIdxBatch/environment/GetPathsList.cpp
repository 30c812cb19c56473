#include "ZYLVmoGenerateIdxBatch.h"
#include "environment/EnvironmentTexts.h"

void GetPathsList(ZYLUnicodeString pathList, ZYLListValZYLUnicodeString** list) {
    if (pathList.IsNull() || list == nullptr) return;
    // Whatever *list held is overwritten: the callers pass a pointer that holds null.
    ZYLListValZYLUnicodeString* paths = new ZYLListValZYLUnicodeString();
    *list = paths;

    // The search moves through the text instead of cutting it down, so that a long list is split
    // in one pass.
    const int length = pathList.GetLengthInChar();
    int start = 0;
    for (bool lastSegment = false; !lastSegment;) {
        const int separator = pathList.SearchSubString(ZYLEnvironment::kPathSeparator, start,
                                                       ZYLEnvironment::kFirstOccurrence);
        lastSegment = separator < 0;
        const int end = lastSegment ? length : separator;
        // Leading, doubled and trailing separators give empty segments, which are dropped.
        if (end > start) paths->Append(pathList.SubString(start, end - start));
        start = end + 1;
    }
}
