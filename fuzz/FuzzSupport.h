// What the harnesses share: cutting the fuzzer's bytes into texts, and a check that stops the run
// with a message when an invariant fails (libFuzzer keeps the input that made it stop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace ZYLFuzz {

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The pieces of text between the separators; n separators give n + 1 pieces.
inline std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    for (;;) {
        const std::size_t end = text.find(separator);
        pieces.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) return pieces;
        text.remove_prefix(end + 1);
    }
}

// The text up to its first NUL: the platform's strings are made from C texts.
inline std::string UpToNul(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

}  // namespace ZYLFuzz

#define ZYL_FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::ZYLFuzz::Fail(#condition, __FILE__, __LINE__))
