// A job library for the host's tests: its job asks for more memory than any machine has, as a job
// over a huge tree runs out, with the C++ runtime linked in as the real job library links it, so
// that the memory's failure leaves this library's runtime for the host's.
#include <cstddef>
#include <limits>
#include <new>

#include "JobLibraryEntry.h"

ZYL_TEST_ENTRY int batchmain() {
    // Called, not a new-expression, so that no compiler leaves the allocation out.
    volatile std::size_t size = std::numeric_limits<std::size_t>::max() / 2;
    void* memory = ::operator new(size);
    ::operator delete(memory);
    return 0;
}
