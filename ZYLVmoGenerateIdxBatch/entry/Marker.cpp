#include "ZYLVmoGenerateIdxBatch.h"

// The marker that tags the library; nothing in the library calls it.
int KESTRAVO_PLX2_INTERNAL_ZYLVmoGenerateIdxBatch() {
    return 1;
}
