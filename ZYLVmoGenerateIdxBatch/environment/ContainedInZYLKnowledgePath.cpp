#include "ZYLVmoGenerateIdxBatch.h"

bool ContainedInZYLKnowledgePath(int code) {
    // Odd codes above 1: the knowledge path and at least one other source named the directory.
    if (code > 0 && code % 2 == 1) return code != 1;
    return code >= 101 && code <= 999;
}
