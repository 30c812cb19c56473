#include "entry/BatchParameterReading.h"

namespace ZYLEntry {

bool ReadBatchParameter(ZYLIABatchParameters& iSet, const ZYLUnicodeString& iName,
                        ZYLUnicodeString& oValue) {
    BSTR name = iName.ConvertToBSTR();
    ZYLIABatchParameter* parameter = nullptr;
    // A set that answers success without a parameter cannot give it either.
    if (iSet.GetParameter(name, &parameter) < 0 || parameter == nullptr) return false;
    BSTR value = nullptr;
    parameter->GetValue(&value);
    oValue.BuildFromBSTR(value);
    return true;
}

}  // namespace ZYLEntry
