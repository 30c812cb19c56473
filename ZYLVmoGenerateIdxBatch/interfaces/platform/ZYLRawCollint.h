// A list of integers, positions 1 to Size().
#pragma once

#include <vector>

#include "ZYLPlatformExport.h"

class ZYLPLATFORM_API ZYLRawCollint {
  public:
    // iInitialSize values of 0; the platform's own callers pass 0 for an empty list.
    explicit ZYLRawCollint(int iInitialSize = 0);
    ZYLRawCollint(const ZYLRawCollint& other);
    ZYLRawCollint& operator=(const ZYLRawCollint& other);
    virtual ~ZYLRawCollint();

    int Size() const;
    void Append(int iValue);
    // Placed as InsertBefore places a text: iValue then stands at iPosition.
    void InsertAt(int iPosition, int iValue);
    // Position from 1 to Size(), changeable in place. Out of range is a fault.
    int& operator[](int iPosition);
    int operator[](int iPosition) const;

  private:
    std::vector<int> m_values;
};
