/*
 * Strips the separators that end a path one at a time, after noting whether the path is a drive
 * root, whose single backslash is put back at the end.
 */
#include "entry/TrailingSeparators.h"

namespace ZYLEntry {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool EndsWithSeparator(const ZYLUnicodeString& iPath) {
    const int length = iPath.GetLengthInChar();
    if (length == 0) return false;
    const ZYLUnicodeString last = iPath.SubString(length - 1, 1);
    return last == "\\" || last == "/";
}

// A letter, a colon and at least one separator, nothing else: "K:\", "K:/", "K:\\".
bool IsDriveRoot(const ZYLUnicodeString& iPath) {
    // The tests run left to right and stop at the terminator, so an empty or one-letter text is
    // not read past its end.
    const char* text = iPath.CastToCharPtr();
    const char letter = text[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!isLetter || text[1] != ':' || !IsSeparator(text[2])) return false;
    for (const char* rest = text + 3; *rest != '\0'; ++rest) {
        if (!IsSeparator(*rest)) return false;
    }
    return true;
}

}  // namespace

void TrimTrailingSeparators(ZYLUnicodeString& ioPath) {
    // Must be tested before the loop, which cuts "K:\\" down to "K:".
    const bool driveRoot = IsDriveRoot(ioPath);
    while (EndsWithSeparator(ioPath)) ioPath.Remove(ioPath.GetLengthInChar() - 1, 1);
    if (driveRoot) ioPath += "\\";
}

}  // namespace ZYLEntry
