// Windows text: UTF-16 from the system, UTF-8 in the index and in messages.
#pragma once

#if defined(_WIN32)

#include <string>

#include "ZYLSystemPath.h"

namespace ZYLGenerator {

// UTF-8 of UTF-16 text. A lone surrogate, which Windows allows in names, is kept as its
// three-byte form, so that the index still tells such names apart (the writer escapes those bytes).
std::string ToUtf8(const std::wstring& text);
void AppendUtf8(std::string& out, const wchar_t* text, size_t length);

// UTF-16 of UTF-8 text; the inverse of ToUtf8.
std::wstring ToWide(const std::string& text);

// The path as the W functions take it; a long one in its "\\?\" form.
using ZYLPathText::SystemPath;

}  // namespace ZYLGenerator

#endif
