// Compiled into a shared library that carries its own copy of the C++ runtime: that copy sets a
// pool aside for exceptions thrown when memory runs short, and gives it back only when asked.
// Asked when the library is unloaded, so that a host that loads and unloads it loses nothing.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

__attribute__((destructor)) void ReleasePrivateRuntime() {
    __gnu_cxx::__freeres();
}

}  // namespace
