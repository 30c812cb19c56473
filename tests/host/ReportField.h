// Reading a batch report's JSON Lines the way the tests need it: one field's value as text.
#pragma once

#include <string>

namespace ZYLHostTest {

// The value text of a field of a report line: "name":<value> up to the next field, or
// "<missing>".
inline std::string Field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) return "<missing>";
    const std::size_t begin = at + key.size();
    const std::size_t end = line.find(",\"", begin);
    return line.substr(begin, (end == std::string::npos ? line.size() - 1 : end) - begin);
}

}  // namespace ZYLHostTest
