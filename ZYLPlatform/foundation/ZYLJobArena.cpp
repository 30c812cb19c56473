// The job arena and ZYLBstr::AllocateForJob. One job runs at a time in a process, on the host's
// thread, so the arena takes no lock.
#include "foundation/ZYLJobArena.h"

#include <new>
#include <vector>

#include "ZYLUtfText.h"
#include "foundation/ZYLBstr.h"

namespace {

// A plain pointer, so that the arena needs no construction and survives the destruction of other
// static objects; the releaser below empties it when the library unloads or the process exits.
std::vector<BSTR>* g_bstrs = nullptr;

struct ReleaseAtExit {
    ~ReleaseAtExit() {
        ZYLJobArena::ReleaseAll();
        delete g_bstrs;
        g_bstrs = nullptr;
    }
} g_releaseAtExit;

}  // namespace

namespace ZYLJobArena {

void ReleaseAll() {
    if (!g_bstrs) return;
    for (BSTR text : *g_bstrs) ZYLBstr::Free(text);
    g_bstrs->clear();
}

std::size_t Count() {
    return g_bstrs ? g_bstrs->size() : 0;
}

}  // namespace ZYLJobArena

namespace ZYLBstr {

BSTR AllocateForJob(std::string_view utf8) {
    if (!g_bstrs) g_bstrs = new std::vector<BSTR>();
    // Room first, so that registering cannot fail once the BSTR exists; doubling keeps a job that
    // hands out many texts linear.
    if (g_bstrs->size() == g_bstrs->capacity()) {
        g_bstrs->reserve(g_bstrs->capacity() < 16 ? 16 : 2 * g_bstrs->capacity());
    }
    BSTR text = Allocate(ZYLSystem::Utf16FromUtf8(utf8));
    if (!text) throw std::bad_alloc();
    g_bstrs->push_back(text);
    return text;
}

}  // namespace ZYLBstr
