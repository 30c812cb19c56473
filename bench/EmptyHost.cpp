// A program linked as the host is (the platform library and the C++ runtime) that does nothing:
// its start and exit are the floor under any host program's.
#include "platform/ZYLUnicodeString.h"

int main() {
    ZYLUnicodeString text("x");
    return text.IsNull();
}
