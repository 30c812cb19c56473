// Calls the installed library through its installed header: the marker, and one function that
// takes the platform's string class, so that both libraries are linked and loaded.
#include <cstdio>

#include "ZYLVmoGenerateIdxBatch.h"

int main() {
    const int marker = KESTRAVO_PLX2_INTERNAL_ZYLVmoGenerateIdxBatch();
    const ZYLUnicodeString empty;
    const int state = IsAValidPath(empty, false);
    std::printf("marker %d, empty path state %d\n", marker, state);
    return marker == 1 && state == 3 ? 0 : 1;
}
