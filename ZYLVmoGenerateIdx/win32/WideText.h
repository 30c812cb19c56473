// Windows text for the generator: UTF-16 from the system, UTF-8 in the index and in messages, by
// the one conversion of ZYLPathText. A lone surrogate, which Windows allows in names, keeps its
// three-byte form, so that the index still tells such names apart (the writer escapes those bytes)
// and a subdirectory's name converts back to the name on disk.
#pragma once

#include <string>
#include <string_view>

#include "ZYLSystemPath.h"
#include "ZYLUtfText.h"

namespace ZYLGenerator {

inline std::string ToUtf8(std::wstring_view text) {
    return ZYLPathText::Utf8FromWide(text, ZYLPathText::LoneSurrogates::keep);
}

inline void AppendUtf8(std::string& out, const wchar_t* text, size_t length) {
    ZYLPathText::AppendUtf8(out, std::wstring_view(text, length),
                            ZYLPathText::LoneSurrogates::keep);
}

inline std::wstring ToWide(std::string_view text) {
    return ZYLPathText::WideFromUtf8(text, ZYLPathText::LoneSurrogates::keep);
}

// The path as the W functions take it; a long one in its "\\?\" form.
using ZYLPathText::SystemPath;

}  // namespace ZYLGenerator
