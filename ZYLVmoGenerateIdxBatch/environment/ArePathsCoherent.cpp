#include <memory>

#include "ZYLVmoGenerateIdxBatch.h"
#include "environment/PathOrder.h"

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
    inputCopy->QuickSort(&ZYLEnvironment::PathOrder);
    common->QuickSort(&ZYLEnvironment::PathOrder);
    const bool coherent = *inputCopy == *common;

    common.reset();
    inputCopy.reset();
    environmentCopy.reset();
    return coherent;
}
