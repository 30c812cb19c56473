#include <memory>

#include "ZYLVmoGenerateIdxBatch.h"

namespace {

// For QuickSort: 0 when either entry is absent or both texts are equal, -1 when the first text
// orders before the second, 1 otherwise.
int PathOrder(ZYLUnicodeString* first, ZYLUnicodeString* second) {
    if (first == nullptr || second == nullptr) return 0;
    if (*first == *second) return 0;
    return *first < *second ? -1 : 1;
}

}  // namespace

bool ArePathsCoherent(ZYLListValZYLUnicodeString* inputPaths,
                      ZYLListValZYLUnicodeString* environmentPaths) {
    if (inputPaths == nullptr || environmentPaths == nullptr) return false;
    using List = ZYLListValZYLUnicodeString;
    // The caller's lists are only read: the work is done on copies.
    auto inputCopy = std::make_unique<List>(*inputPaths);
    auto environmentCopy = std::make_unique<List>(*environmentPaths);
    auto common = std::make_unique<List>();
    List::Intersection(*inputCopy, *environmentCopy, *common);

    // Coherent when, in one order, the input directories equal those of them that the environment
    // also holds.
    inputCopy->QuickSort(&PathOrder);
    common->QuickSort(&PathOrder);
    const bool coherent = *inputCopy == *common;

    common.reset();
    inputCopy.reset();
    environmentCopy.reset();
    return coherent;
}
