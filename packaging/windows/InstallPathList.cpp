/*
 * Edits a semicolon-separated list purely as text, without touching the registry. Each edit splits
 * the list into entries and compares them with the root after trimming both sides, yet writes kept
 * entries back exactly as they were. The last two functions pack the append's input into one
 * string and unpack it again.
 */
#include "InstallPathList.h"

#include <vector>

namespace ZYLInstaller {

namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// Windows Installer hands a directory over with a trailing backslash; ZYLInstallPath holds it
// without, except for a drive root, where "C:" would mean the drive's current directory.
std::wstring Trimmed(const std::wstring& root) {
    std::wstring trimmed = root;
    while (!trimmed.empty() && IsSeparator(trimmed.back())) trimmed.pop_back();
    // "C:\" is cut to "C:" and gets its backslash back, while a plain "C:" lost nothing and stays,
    // so the two do not name each other.
    if (!trimmed.empty() && trimmed.back() == L':' && trimmed.size() < root.size()) {
        trimmed += L'\\';
    }
    return trimmed;
}

wchar_t AsciiUpper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// Empty pieces count as entries: "a;;b" gives three and an empty list gives one, so joining them
// again restores the text.
std::vector<std::wstring> Entries(const std::wstring& list) {
    std::vector<std::wstring> entries;
    size_t start = 0;
    for (;;) {
        const size_t end = list.find(L';', start);
        entries.push_back(list.substr(start, end - start));
        if (end == std::wstring::npos) return entries;
        start = end + 1;
    }
}

}  // namespace

bool AnyEntryNamesRoot(const std::wstring& list, const std::wstring& root) {
    for (const std::wstring& entry : Entries(list)) {
        if (NamesRoot(entry, root)) return true;
    }
    return false;
}

bool NamesRoot(const std::wstring& entry, const std::wstring& root) {
    const std::wstring a = Trimmed(entry);
    const std::wstring b = Trimmed(root);
    // An empty entry names nothing, even when the root also trims to nothing.
    if (a.empty() || a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

std::wstring WithRoot(const std::wstring& list, const std::wstring& root) {
    if (AnyEntryNamesRoot(list, root)) return list;
    if (list.empty()) return Trimmed(root);
    return list + (list.back() == L';' ? L"" : L";") + Trimmed(root);
}

std::wstring WithoutRoot(const std::wstring& list, const std::wstring& root) {
    std::wstring kept;
    bool first = true;
    for (const std::wstring& entry : Entries(list)) {
        if (NamesRoot(entry, root)) continue;
        // The flag, not kept.empty(), decides on the separator: removing A from ";A;B" must leave
        // ";B".
        if (!first) kept += L';';
        kept += entry;
        first = false;
    }
    return kept;
}

std::wstring WithRootAsEarlier(const std::wstring& list, const std::wstring& root,
                               const std::wstring& earlier) {
    if (AnyEntryNamesRoot(list, root)) return list;
    // With earlier "A;R;B" and list "A;B" the root R returns to the middle; any other change to
    // the list makes it go to the end.
    if (AnyEntryNamesRoot(earlier, root) && WithoutRoot(earlier, root) == list) return earlier;
    return WithRoot(list, root);
}

std::wstring JoinAppendData(const AppendData& data) {
    return data.root + L'|' + std::to_wstring(data.earlierType) + L'|' + data.earlier;
}

bool SplitAppendData(const std::wstring& text, AppendData& data) {
    const size_t rootEnd = text.find(L'|');
    if (rootEnd == 0 || rootEnd == std::wstring::npos) return false;
    const size_t typeEnd = text.find(L'|', rootEnd + 1);
    // The type is exactly one digit, as in "D:\P|2|X;Y"; what follows the second bar is taken
    // whole, further bars included.
    if (typeEnd == std::wstring::npos || typeEnd != rootEnd + 2) return false;
    const wchar_t type = text[rootEnd + 1];
    if (type < L'0' || type > L'9') return false;
    data.root = text.substr(0, rootEnd);
    data.earlierType = static_cast<unsigned long>(type - L'0');
    data.earlier = text.substr(typeEnd + 1);
    return true;
}

}  // namespace ZYLInstaller
