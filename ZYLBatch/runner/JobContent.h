// What identifies a job file's content in the report, so that a resumed run sees a job file
// changed since: its size and a 64-bit FNV-1a hash of its bytes, "<size>:<16 hex digits>".
#pragma once

#include <string>
#include <string_view>

namespace ZYLBatch {

std::string JobContentKey(std::string_view bytes);

}  // namespace ZYLBatch
