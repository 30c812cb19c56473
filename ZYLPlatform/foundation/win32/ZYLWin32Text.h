// Text at the Win32 boundary. Every Win32 call of the backend takes the W form, with the text
// converted by the one UTF conversion (ZYLUtfText.h), so non-ASCII paths, values and command lines
// pass unchanged; what cannot be converted becomes U+FFFD.
#pragma once

namespace ZYLWin32 {

inline bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

}  // namespace ZYLWin32
