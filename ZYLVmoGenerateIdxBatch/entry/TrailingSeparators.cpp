#include "entry/TrailingSeparators.h"

namespace ZYLEntry {

namespace {

bool EndsWithSeparator(const ZYLUnicodeString& iPath) {
    const int length = iPath.GetLengthInChar();
    if (length == 0) return false;
    const ZYLUnicodeString last = iPath.SubString(length - 1, 1);
    return last == "\\" || last == "/";
}

}  // namespace

void TrimTrailingSeparators(ZYLUnicodeString& ioPath) {
    while (EndsWithSeparator(ioPath)) ioPath.Remove(ioPath.GetLengthInChar() - 1, 1);
}

}  // namespace ZYLEntry
