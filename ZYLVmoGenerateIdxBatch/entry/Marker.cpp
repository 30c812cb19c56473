#include "ZYLVmoGenerateIdxBatch.h"

int KESTRAVO_PLX2_INTERNAL_ZYLVmoGenerateIdxBatch() { return 1; }
