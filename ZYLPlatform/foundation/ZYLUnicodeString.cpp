// The platform's text value type over a UTF-8 std::string. Every position and count coming in is
// clipped to the text, so no argument can make a call read or write outside it.
#include "platform/ZYLUnicodeString.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

#include "ZYLUtfText.h"
#include "foundation/ZYLBstr.h"

namespace {

// Clips a 0-based start to [0, size].
std::size_t ClipStart(int iStart, std::size_t size) {
    if (iStart <= 0) return 0;
    return std::min(static_cast<std::size_t>(iStart), size);
}

// Clips a count to what remains after start; a negative count is nothing.
std::size_t ClipCount(int iCount, std::size_t start, std::size_t size) {
    if (iCount <= 0) return 0;
    return std::min(static_cast<std::size_t>(iCount), size - start);
}

bool IsScanfBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

ZYLUnicodeString::ZYLUnicodeString() = default;
ZYLUnicodeString::ZYLUnicodeString(const char* text) : m_text(text ? text : "") {}
ZYLUnicodeString::ZYLUnicodeString(const ZYLUnicodeString& other) = default;
ZYLUnicodeString::ZYLUnicodeString(ZYLUnicodeString&& other) noexcept
    : m_text(std::move(other.m_text)) {}
ZYLUnicodeString::~ZYLUnicodeString() = default;

ZYLUnicodeString& ZYLUnicodeString::operator=(const ZYLUnicodeString& other) = default;

ZYLUnicodeString& ZYLUnicodeString::operator=(ZYLUnicodeString&& other) noexcept {
    m_text = std::move(other.m_text);
    return *this;
}

ZYLUnicodeString& ZYLUnicodeString::operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
}

int ZYLUnicodeString::GetLengthInChar() const {
    return static_cast<int>(std::min<std::size_t>(m_text.size(), INT_MAX));
}

int ZYLUnicodeString::IsNull() const {
    return m_text.empty() ? 1 : 0;
}

// Modes other than 2 search for the first occurrence.
int ZYLUnicodeString::SearchSubString(const ZYLUnicodeString& iSub, int iStart, int iMode) const {
    if (iStart > static_cast<int>(std::min<std::size_t>(m_text.size(), INT_MAX))) return -1;
    const std::size_t start = ClipStart(iStart, m_text.size());
    std::size_t found = std::string::npos;
    if (iMode == 2) {
        found = m_text.rfind(iSub.m_text);
        if (found != std::string::npos && found < start) found = std::string::npos;
    } else {
        found = m_text.find(iSub.m_text, start);
    }
    return found == std::string::npos ? -1 : static_cast<int>(found);
}

ZYLUnicodeString ZYLUnicodeString::SubString(int iStart, int iCount) const {
    const std::size_t start = ClipStart(iStart, m_text.size());
    ZYLUnicodeString result;
    result.m_text = m_text.substr(start, ClipCount(iCount, start, m_text.size()));
    return result;
}

void ZYLUnicodeString::Remove(int iStart, int iCount) {
    const std::size_t start = ClipStart(iStart, m_text.size());
    m_text.erase(start, ClipCount(iCount, start, m_text.size()));
}

ZYLUnicodeString& ZYLUnicodeString::Append(const ZYLUnicodeString& iText) {
    m_text += iText.m_text;
    return *this;
}

ZYLUnicodeString& ZYLUnicodeString::operator+=(const ZYLUnicodeString& iText) {
    return Append(iText);
}

int ZYLUnicodeString::operator==(const ZYLUnicodeString& iOther) const {
    return m_text == iOther.m_text ? 1 : 0;
}

int ZYLUnicodeString::operator==(const char* iOther) const {
    return m_text == std::string_view(iOther ? iOther : "") ? 1 : 0;
}

int ZYLUnicodeString::operator!=(const ZYLUnicodeString& iOther) const {
    return m_text != iOther.m_text ? 1 : 0;
}

// std::string compares through char_traits<char>, which orders bytes as unsigned values.
int ZYLUnicodeString::operator<(const ZYLUnicodeString& iOther) const {
    return m_text < iOther.m_text ? 1 : 0;
}

const char* ZYLUnicodeString::CastToCharPtr() const {
    return m_text.c_str();
}

BSTR ZYLUnicodeString::ConvertToBSTR() const {
    return ZYLBstr::AllocateForJob(m_text);
}

void ZYLUnicodeString::BuildFromBSTR(const BSTR iText) {
    if (!iText) {
        m_text.clear();
        return;
    }
    // The length prefix, not a zero unit, ends a BSTR.
    m_text = ZYLSystem::Utf8FromUtf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(iText), ZYLBstr::Length(iText)));
}

// Only the decimal form exists; any format writes it, so no caller text reaches printf.
void ZYLUnicodeString::BuildFromNum(int iValue, const char* /*iFormat*/) {
    m_text = std::to_string(iValue);
}

// Reads like sscanf "%d": leading blanks, an optional sign, digits; what follows is ignored. A
// number too large for an int is clamped to the nearest end of its range.
int ZYLUnicodeString::ConvertToNum(int* oValue, const char* /*iFormat*/) const {
    if (!oValue) return 0;
    std::size_t i = 0;
    while (i < m_text.size() && IsScanfBlank(m_text[i])) ++i;
    bool negative = false;
    if (i < m_text.size() && (m_text[i] == '+' || m_text[i] == '-')) {
        negative = m_text[i] == '-';
        ++i;
    }
    if (i >= m_text.size() || m_text[i] < '0' || m_text[i] > '9') return 0;
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < m_text.size() && m_text[i] >= '0' && m_text[i] <= '9'; ++i) {
        magnitude = std::min(limit, magnitude * 10 + (m_text[i] - '0'));
    }
    *oValue = static_cast<int>(negative ? -magnitude : magnitude);
    return 1;
}

ZYLUnicodeString operator+(const ZYLUnicodeString& iLeft, const ZYLUnicodeString& iRight) {
    ZYLUnicodeString result(iLeft);
    result.Append(iRight);
    return result;
}

ZYLUnicodeString operator+(const ZYLUnicodeString& iLeft, const char* iRight) {
    return iLeft + ZYLUnicodeString(iRight);
}

ZYLUnicodeString operator+(const char* iLeft, const ZYLUnicodeString& iRight) {
    return ZYLUnicodeString(iLeft) + iRight;
}
