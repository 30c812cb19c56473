// Well-formed UTF-8, as the job file reader and the report writer both need to know it.
#pragma once

#include <cstddef>
#include <string_view>

namespace ZYLBatch {

// Length of the UTF-8 sequence that starts at text[at], or 0 when it is not well formed
// (overlong forms, surrogates and code points above U+10FFFF are not).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);

}  // namespace ZYLBatch
