// BSTRs on Windows come from the system allocator, so that any COM-aware code can release them.
#include <windows.h>
// After windows.h, which it needs.
#include <oleauto.h>

#include <climits>
#include <new>

#include "foundation/ZYLBstr.h"

namespace ZYLBstr {

static_assert(sizeof(char16_t) == sizeof(OLECHAR), "BSTR units are 16-bit on Windows");

BSTR Allocate(std::u16string_view units) {
    if (units.size() > UINT_MAX / sizeof(OLECHAR)) throw std::bad_alloc();
    // The units are copied; SysAllocStringLen adds the length prefix and the zero unit.
    BSTR text = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(units.data()),
                                  static_cast<UINT>(units.size()));
    if (!text) throw std::bad_alloc();
    return text;
}

void Free(BSTR text) {
    SysFreeString(text);
}

unsigned Length(BSTR text) {
    return text ? SysStringLen(text) : 0;
}

}  // namespace ZYLBstr
