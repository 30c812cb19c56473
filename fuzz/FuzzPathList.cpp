// GetPathsList against the plain rule: the non-empty pieces between ";" in their order, nothing
// trimmed, and no list at all for the empty text.
#include <memory>

#include "FuzzSupport.h"
#include "ZYLVmoGenerateIdxBatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = ZYLFuzz::UpToNul(ZYLFuzz::Bytes(data, size));

    std::vector<std::string> expected;
    for (std::string& piece : ZYLFuzz::SplitAt(text, ';')) {
        if (!piece.empty()) expected.push_back(std::move(piece));
    }

    // A pointer the call must either leave alone or overwrite, never delete.
    ZYLListValZYLUnicodeString sentinel;
    ZYLListValZYLUnicodeString* list = &sentinel;
    GetPathsList(text.c_str(), &list);
    if (text.empty()) {
        ZYL_FUZZ_CHECK(list == &sentinel);
        return 0;
    }
    ZYL_FUZZ_CHECK(list != nullptr && list != &sentinel);
    const std::unique_ptr<ZYLListValZYLUnicodeString> owned(list);
    ZYL_FUZZ_CHECK(owned->Size() == static_cast<int>(expected.size()));
    for (int position = 1; position <= owned->Size(); ++position) {
        ZYL_FUZZ_CHECK((*owned)[position].Utf8() == expected[position - 1]);
    }
    return 0;
}
