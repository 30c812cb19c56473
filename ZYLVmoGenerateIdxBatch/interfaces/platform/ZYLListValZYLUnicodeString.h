// A list of texts, positions 1 to Size().
#pragma once

#include <vector>

#include "ZYLUnicodeString.h"

class ZYLPLATFORM_API ZYLListValZYLUnicodeString {
  public:
    // Comparison for QuickSort: negative when the first entry goes first.
    typedef int (*CompareFunction)(ZYLUnicodeString* iFirst, ZYLUnicodeString* iSecond);

    ZYLListValZYLUnicodeString();
    ZYLListValZYLUnicodeString(const ZYLListValZYLUnicodeString& other);
    ZYLListValZYLUnicodeString& operator=(const ZYLListValZYLUnicodeString& other);
    virtual ~ZYLListValZYLUnicodeString();

    int Size() const;
    // Position from 1 to Size(); the entry can be changed in place. Out of range is a fault.
    ZYLUnicodeString& operator[](int iPosition);
    const ZYLUnicodeString& operator[](int iPosition) const;

    void Append(const ZYLUnicodeString& iText);
    // After the call iText stands at iPosition; Size() + 1 appends. Positions below 1 insert at
    // the front, positions past Size() + 1 append.
    void InsertBefore(int iPosition, const ZYLUnicodeString& iText);

    // First position at or after iStart holding an equal text, or 0.
    int Locate(const ZYLUnicodeString& iText, int iStart = 1) const;

    // Sorts in place; a null function sorts bytewise.
    void QuickSort(CompareFunction iCompare);

    // oResult receives, in their order, the entries of iA that stand in iB (repeats of iA kept).
    static void Intersection(const ZYLListValZYLUnicodeString& iA,
                             const ZYLListValZYLUnicodeString& iB,
                             ZYLListValZYLUnicodeString& oResult);

    // Non-zero for equal entries in equal order.
    int operator==(const ZYLListValZYLUnicodeString& iOther) const;
    int operator!=(const ZYLListValZYLUnicodeString& iOther) const;

  private:
    std::vector<ZYLUnicodeString> m_items;
};
