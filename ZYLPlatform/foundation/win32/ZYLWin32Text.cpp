#include "ZYLWin32Text.h"

#include <windows.h>

#include <climits>
#include <new>

namespace ZYLWin32 {

std::wstring Widen(std::string_view utf8) {
    if (utf8.empty()) return std::wstring();
    if (utf8.size() > static_cast<size_t>(INT_MAX)) throw std::bad_alloc();
    const int inSize = static_cast<int>(utf8.size());
    const int outSize = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inSize, nullptr, 0);
    if (outSize <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(outSize), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), inSize, out.data(), outSize);
    return out;
}

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return std::string();
    if (utf16.size() > static_cast<size_t>(INT_MAX)) throw std::bad_alloc();
    const int inSize = static_cast<int>(utf16.size());
    const int outSize =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), inSize, nullptr, 0, nullptr, nullptr);
    if (outSize <= 0) return std::string();
    std::string out(static_cast<size_t>(outSize), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), inSize, out.data(), outSize, nullptr, nullptr);
    return out;
}

}  // namespace ZYLWin32
