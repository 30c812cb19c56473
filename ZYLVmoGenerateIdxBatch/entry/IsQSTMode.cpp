#include "ZYLVmoGenerateIdxBatch.h"
#include "platform/ZYLFoundation.h"

// Only the presence of the variable counts; its value is never read.
bool IsQSTMode() {
    return ZYLGetEnv("TRV_QST_OUT") != nullptr;
}
