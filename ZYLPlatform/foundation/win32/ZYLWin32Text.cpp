/*
 * Converts UTF-8 to UTF-16 and back through ZYLPathText, returning strings that own their text.
 */
#include "ZYLWin32Text.h"

#include "ZYLUtfText.h"

namespace ZYLWin32 {

std::wstring Widen(std::string_view utf8) {
    return ZYLPathText::WideFromUtf8(utf8);
}

std::string Narrow(std::wstring_view utf16) {
    return ZYLPathText::Utf8FromWide(utf16);
}

}  // namespace ZYLWin32
