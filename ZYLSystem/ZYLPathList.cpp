/*
 * Splits a list at its semicolons. The scan may start at the list's very end, where it finds one
 * empty entry and stops.
 */
#include "ZYLPathList.h"

namespace ZYLSystem {

std::vector<std::string> PathListEntries(std::string_view list) {
    std::vector<std::string> entries;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        if (end > start) entries.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

}  // namespace ZYLSystem
