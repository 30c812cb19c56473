// UTF-8 <-> UTF-16 conversion for BSTRs, by the one conversion that the platform shares with the
// generator: whatever cannot be decoded becomes U+FFFD, one for each maximal ill-formed part.
#include "ZYLUtfText.h"
#include "foundation/ZYLBstr.h"

namespace ZYLBstr {

std::u16string Utf8ToUtf16(std::string_view text) {
    return ZYLPathText::Utf16FromUtf8(text);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    return ZYLPathText::Utf8FromUtf16(text);
}

}  // namespace ZYLBstr
