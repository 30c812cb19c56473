// ArePathsCoherent against the simple model: the input directories are coherent exactly when each
// of them stands, as an equal text, among the environment's directories. Neither list changes.
//
// Input: the input list, a NUL, the environment list; entries separated by line feeds.
#include <algorithm>

#include "FuzzSupport.h"
#include "ZYLVmoGenerateIdxBatch.h"

namespace {

ZYLListValZYLUnicodeString ListOf(const std::vector<std::string>& entries) {
    ZYLListValZYLUnicodeString list;
    for (const std::string& entry : entries) list.Append(entry.c_str());
    return list;
}

std::vector<std::string> Entries(std::string_view text) {
    if (text.empty()) return {};
    return ZYLFuzz::SplitAt(text, '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = ZYLFuzz::Bytes(data, size);
    const std::size_t nul = bytes.find('\0');
    const std::string_view inputText = bytes.substr(0, nul);
    const std::string_view environmentText =
        nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
    const std::vector<std::string> inputs = Entries(inputText);
    // A second NUL ends the environment list too: C texts hold none.
    const std::vector<std::string> environment = Entries(ZYLFuzz::UpToNul(environmentText));

    const bool expected = std::all_of(inputs.begin(), inputs.end(), [&](const std::string& in) {
        return std::find(environment.begin(), environment.end(), in) != environment.end();
    });

    ZYLListValZYLUnicodeString inputList = ListOf(inputs);
    ZYLListValZYLUnicodeString environmentList = ListOf(environment);
    const ZYLListValZYLUnicodeString inputBefore = inputList;
    const ZYLListValZYLUnicodeString environmentBefore = environmentList;

    ZYL_FUZZ_CHECK(ArePathsCoherent(&inputList, &environmentList) == expected);
    ZYL_FUZZ_CHECK(inputList == inputBefore);
    ZYL_FUZZ_CHECK(environmentList == environmentBefore);
    return 0;
}
