/*
 * Looks up the two entry points by exported name and casts each to its signature.
 */
#include "job/JobLibrary.h"

namespace ZYLBatch {

BatchMainFunction JobLibrary::BatchMain() const {
    return reinterpret_cast<BatchMainFunction>(Find("batchmain"));
}

BatchMainQSTFunction JobLibrary::BatchMainQST() const {
    return reinterpret_cast<BatchMainQSTFunction>(Find("batchmainQST"));
}

}  // namespace ZYLBatch
