// The trailing-separator trimming of the job's directories: every trailing "\" and "/" goes, in any
// mix, and nothing else changes; only a drive root ("K:" and separators) keeps one backslash.
#include "FuzzSupport.h"
#include "entry/TrailingSeparators.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = ZYLFuzz::UpToNul(ZYLFuzz::Bytes(data, size));

    std::string expected = text;
    while (!expected.empty() && IsSeparator(expected.back())) expected.pop_back();
    const bool driveRoot =
        expected.size() == 2 && text.size() > 2 && IsAsciiLetter(text[0]) && text[1] == ':';
    if (driveRoot) expected += '\\';

    ZYLUnicodeString path(text.c_str());
    ZYLEntry::TrimTrailingSeparators(path);
    ZYL_FUZZ_CHECK(path.Utf8() == expected);
    ZYL_FUZZ_CHECK(path.GetLengthInChar() == static_cast<int>(expected.size()));

    // Trimming what is trimmed already changes nothing.
    ZYLEntry::TrimTrailingSeparators(path);
    ZYL_FUZZ_CHECK(path.Utf8() == expected);
    return 0;
}
