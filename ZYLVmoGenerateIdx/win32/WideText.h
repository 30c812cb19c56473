// Windows text for the generator: UTF-16 from the system, UTF-8 in the index and in messages, by
// the one conversion of ZYLSystem. A lone surrogate, which Windows allows in names, keeps its
// three-byte form, so that the index still tells such names apart (the writer escapes those bytes)
// and a subdirectory's name converts back to the name on disk.
#pragma once

#include <string>
#include <string_view>

#include "ZYLSystemPath.h"
#include "ZYLUtfText.h"

namespace ZYLGenerator {

inline std::string ToUtf8(std::wstring_view text) {
    return ZYLSystem::Utf8FromWide(text, ZYLSystem::LoneSurrogates::keep);
}

inline void AppendUtf8(std::string& out, const wchar_t* text, size_t length) {
    ZYLSystem::AppendUtf8(out, std::wstring_view(text, length), ZYLSystem::LoneSurrogates::keep);
}

inline std::wstring ToWide(std::string_view text) {
    return ZYLSystem::WideFromUtf8(text, ZYLSystem::LoneSurrogates::keep);
}

// The path as the W functions take it; a long one in its "\\?\" form.
using ZYLSystem::SystemPath;

}  // namespace ZYLGenerator
