// The platform's text value type. Texts are UTF-8; positions and lengths count chars (code units),
// 0-based. Comparisons are bytewise and case-sensitive.
#pragma once

#include <string>

#include "ZYLPlatformExport.h"

class ZYLPLATFORM_API ZYLUnicodeString {
  public:
    ZYLUnicodeString();
    ZYLUnicodeString(const char* text);  // NOLINT: implicit by design, like the platform's
    ZYLUnicodeString(const ZYLUnicodeString& other);
    ZYLUnicodeString(ZYLUnicodeString&& other) noexcept;
    ~ZYLUnicodeString();

    ZYLUnicodeString& operator=(const ZYLUnicodeString& other);
    ZYLUnicodeString& operator=(ZYLUnicodeString&& other) noexcept;
    ZYLUnicodeString& operator=(const char* text);

    int GetLengthInChar() const;
    // Non-zero when the text has no characters.
    int IsNull() const;

    // mode 1: first occurrence at or after iStart; mode 2: last occurrence at or after iStart.
    // Answers the 0-based position, or -1 when absent.
    int SearchSubString(const ZYLUnicodeString& iSub, int iStart = 0, int iMode = 1) const;
    // Out-of-range starts and counts are clipped to the text.
    ZYLUnicodeString SubString(int iStart, int iCount) const;
    void Remove(int iStart, int iCount);

    ZYLUnicodeString& Append(const ZYLUnicodeString& iText);
    ZYLUnicodeString& operator+=(const ZYLUnicodeString& iText);

    int operator==(const ZYLUnicodeString& iOther) const;
    int operator==(const char* iOther) const;
    int operator!=(const ZYLUnicodeString& iOther) const;
    int operator<(const ZYLUnicodeString& iOther) const;

    // The C text is owned by the string and valid while the string is unchanged.
    const char* CastToCharPtr() const;

    // A new BSTR of the text; it stays with the platform, which releases it when the job ends.
    BSTR ConvertToBSTR() const;
    // Sets the text from a BSTR; a null BSTR gives the empty text.
    void BuildFromBSTR(const BSTR iText);

    // Sets the text to iValue written with the printf format (only "%d" is supported).
    void BuildFromNum(int iValue, const char* iFormat = "%d");
    // Parses the text with the scanf format "%d" into oValue; answers 1 when a number was read,
    // 0 otherwise, and then oValue keeps its value.
    int ConvertToNum(int* oValue, const char* iFormat = "%d") const;

    const std::string& Utf8() const { return m_text; }

  private:
    std::string m_text;
};

ZYLPLATFORM_API ZYLUnicodeString operator+(const ZYLUnicodeString& iLeft,
                                           const ZYLUnicodeString& iRight);
ZYLPLATFORM_API ZYLUnicodeString operator+(const ZYLUnicodeString& iLeft, const char* iRight);
ZYLPLATFORM_API ZYLUnicodeString operator+(const char* iLeft, const ZYLUnicodeString& iRight);
