// UTF-8 <-> UTF-16 at the Win32 boundary. Every Win32 call of the backend takes the W form, so
// non-ASCII paths, values and command lines pass unchanged.
#pragma once

#include <string>
#include <string_view>

namespace ZYLWin32 {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring Widen(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view utf16);

inline bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

}  // namespace ZYLWin32
