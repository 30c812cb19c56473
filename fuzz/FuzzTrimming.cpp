// The trailing-separator trimming of the job's directories: every trailing "\" and "/" goes, in any
// mix, and nothing else changes.
#include "FuzzSupport.h"
#include "entry/TrailingSeparators.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = ZYLFuzz::UpToNul(ZYLFuzz::Bytes(data, size));

    std::string expected = text;
    while (!expected.empty() && (expected.back() == '\\' || expected.back() == '/')) {
        expected.pop_back();
    }

    ZYLUnicodeString path(text.c_str());
    ZYLEntry::TrimTrailingSeparators(path);
    ZYL_FUZZ_CHECK(path.Utf8() == expected);
    ZYL_FUZZ_CHECK(path.GetLengthInChar() == static_cast<int>(expected.size()));

    // Trimming what is trimmed already changes nothing.
    ZYLEntry::TrimTrailingSeparators(path);
    ZYL_FUZZ_CHECK(path.Utf8() == expected);
    return 0;
}
